// The manual page's exit-status table is what scripts rely on: every row it
// lists is reached by a run against the simulated KX480, and no code is
// reached that it does not list.
#include "StationProcesses.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <functional>
#include <map>

namespace {

using namespace stationtest;

// The codes of the EXIT STATUS section of the manual page's source, each
// with its text.
std::map<int, QString> manPageExitCodes()
{
    QFile f(QStringLiteral(DALMET_SOURCE_DIR "/docs/man/dalmet-cli.1"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString page = QString::fromUtf8(f.readAll());
    const qsizetype from = page.indexOf(QLatin1String("\n.SH EXIT STATUS\n"));
    const qsizetype to = page.indexOf(QLatin1String("\n.SH "), from + 1);
    const QString section = page.mid(from, to - from);
    std::map<int, QString> codes;
    static const QRegularExpression code(QStringLiteral("^\\.B (\\d+)\\n"));
    for (const QString& row : section.split(QStringLiteral("\n.TP\n"))) {
        const QRegularExpressionMatch m = code.match(row);
        if (m.hasMatch())
            codes[m.captured(1).toInt()] = row.mid(m.capturedLength()).trimmed();
    }
    return codes;
}

class ExitCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.start());
        ASSERT_EQ(cli({"upload", path("site.dat")}).exitCode, 0);
        QByteArray text = readFile(path("site.dat"));
        writeFile(path("changed.dat"), text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));
    }
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }
    QString path(const char* name) const { return home.file(QLatin1String(name)); }
    bool fault(const char* command) { return sim.reply(QLatin1String(command)).startsWith(QLatin1String("ok")); }

    Simulator sim;
    CliHome home;
};

TEST_F(ExitCodes, EveryRowOfTheManualPagesTableIsReached)
{
    const std::map<int, QString> table = manPageExitCodes();
    ASSERT_EQ(table.size(), 6u) << "rows 0 to 5";

    // One run for each row, typed from what the row says.
    const std::map<int, std::function<CliRun()>> runs{
        {0, [&] { return cli({"download", path("changed.dat")}); }},           // done (verified)
        {1, [&] {                                                               // the indicator refused: NAK
             fault("pc-nak on");
             const CliRun r = cli({"download", path("site.dat")});
             fault("pc-nak off");
             return r;
         }},
        {2, [&] { return home.run({"--device", "/dev/dalmet-no-such-device", "weight"}); }}, // no such device
        {3, [&] { return cli({"download", path("missing.dat")}); }},          // a missing file
        {4, [&] {                                                               // held differently
             fault("alter-value CFG 19 2");
             const CliRun r = cli({"download", path("changed.dat")});
             fault("alter-value off");
             return r;
         }},
        {5, [&] {                                                               // sent, no answer: not verified
             fault("drop-end on");
             const CliRun r = cli({"download", "--no-backup", "--no-verify", path("site.dat")});
             fault("drop-end off");
             return r;
         }},
    };
    for (const auto& [code, text] : table) {
        SCOPED_TRACE(text.toStdString());
        const auto run = runs.find(code);
        ASSERT_NE(run, runs.end()) << "no run reaches exit status " << code;
        const CliRun r = run->second();
        EXPECT_EQ(r.exitCode, code) << shown(r);
    }
}

TEST_F(ExitCodes, JsonTellsNothingSentFromSentNotVerified)
{
    // Refused before any settings went: nothing sent.
    fault("pc-nak on");
    const CliRun refused = cli({"--json", "download", path("changed.dat")});
    fault("pc-nak off");
    EXPECT_EQ(refused.exitCode, 1) << shown(refused);
    const QJsonObject a = QJsonDocument::fromJson(refused.out.toUtf8()).object();
    EXPECT_EQ(a["outcome"].toString(), "failed");
    EXPECT_EQ(a["step"].toString(), "reading");
    EXPECT_FALSE(a["sent"].toBool());
    EXPECT_TRUE(a["reason"].toString().contains("Nothing was sent.")) << shown(refused);

    // The answer to the settings lost: sent, and what the indicator holds
    // unknown. At 2400 baud the text takes seconds on the wire, time enough
    // to lose only that answer (the read before it needs whole uploads).
    ASSERT_TRUE(fault("baud 2400"));
    ASSERT_TRUE(fault("pace on"));
    QProcess p;
    home.start(p, {"--device", sim.device(), "--baud", "2400", "--json", "download", path("changed.dat")});
    QString err;
    QElapsedTimer t;
    t.start();
    while (!err.contains("Downloading Settings...") && t.elapsed() < kRunLimitMs && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        err += QString::fromLocal8Bit(p.readAllStandardError());
    }
    ASSERT_TRUE(fault("drop-end on"));
    ASSERT_TRUE(p.waitForFinished(kRunLimitMs));
    fault("drop-end off");
    err += QString::fromLocal8Bit(p.readAllStandardError());
    ASSERT_TRUE(err.contains("Downloading Settings...")) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 5);
    const QJsonObject b = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    EXPECT_EQ(b["outcome"].toString(), "failed");
    EXPECT_EQ(b["step"].toString(), "downloading");
    EXPECT_TRUE(b["sent"].toBool());
    EXPECT_FALSE(b["verified"].toBool());
    EXPECT_TRUE(b["reason"].toString().contains("Timeout Occurred!")) << b["reason"].toString().toStdString();
}

} // namespace

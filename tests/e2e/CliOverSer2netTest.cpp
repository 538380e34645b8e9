// dalmet-cli against the simulated KX480 behind ser2net, in raw mode and with
// serial port control: the live display, a key, an upload and a safe download
// as over a local port, and a server that goes away in the middle of a
// download, which must be told as the failure it is.
#include "cli/StationProcesses.h"
#include "sim/SampleUpdateFile.h"
#include "support/Ser2netServer.h"

#include <QElapsedTimer>
#include <QTest>
#include <csignal>

namespace {

using namespace stationtest;
using testsupport::DeviceServer;

const QStringList kScale{QStringLiteral("--unit"), QStringLiteral("kg"), QStringLiteral("--weight"),
                         QStringLiteral("12.5")};

class CliOverSer2net : public ::testing::TestWithParam<DeviceServer::Mode> {
protected:
    void start(const QStringList& simOptions = kScale)
    {
        ASSERT_TRUE(sim.start(simOptions));
        QString why;
        ASSERT_TRUE(server.start(GetParam(), sim.device(), &why)) << why.toStdString();
    }
    QString url() const { return server.url(GetParam()); }
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), url()} + args); }
    QString path(const char* name) const { return home.file(QLatin1String(name)); }

    Simulator sim;
    DeviceServer server;
    CliHome home;
};

TEST_P(CliOverSer2net, DisplayKeysUploadAndSafeDownload)
{
    start();
    CliRun r = cli({QStringLiteral("weight")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "12.50 kg gross stable\n") << shown(r);

    r = cli({QStringLiteral("key"), QStringLiteral("zero")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "Command Sent!\n") << shown(r);
    r = cli({QStringLiteral("weight")});
    EXPECT_EQ(r.out, "0.00 kg gross stable\n") << shown(r);

    r = cli({QStringLiteral("upload"), path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    QByteArray text = readFile(path("site.dat"));
    ASSERT_TRUE(text.contains("\r\nCom1 Baud=2\r\n")) << text.toStdString();
    writeFile(path("site.dat"), text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));

    r = cli({QStringLiteral("download"), path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(linesOf(r.out), (QStringList{"Configuration / Com1 / Baud: 9600 -> 38400",
                                           "Verified: the indicator holds the downloaded settings."}))
        << shown(r);
    EXPECT_EQ(sim.heldRecords().value(0),
              "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.0,0,1,3,3,1,2,02,5,1,1,2,1,1,3,3,2,2,");
    // The backup names the device it came from.
    const QStringList backups = QDir(home.file("Backups")).entryList({"KX480 *.dat"}, QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(readFile(home.file("Backups/" + backups[0])).contains("\r\n[Backup]\r\nPort=" + url().toLocal8Bit() + "\r\n"));
}

TEST_P(CliOverSer2net, FirmwareUpdate)
{
    start();
    writeFile(home.file("bsl.Ini"), "[BSL]\r\nLineDelay=1\r\n");
    writeFile(path("kx480.hex"), kx480::sampleUpdateFile(9));
    const CliRun r = cli({QStringLiteral("update"), path("kx480.hex")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    // Nine data lines and the end record: ten lines, each a tenth.
    EXPECT_EQ(r.out, "0%\n10%\n20%\n30%\n40%\n50%\n60%\n70%\n80%\n90%\n100%\n"
                     "Please wait while the KX480 reloads...\n"
                     "Transfer Complete!!\n")
        << shown(r);
    // Entry block, ten lines, end block.
    EXPECT_TRUE(sim.reply(QStringLiteral("loader")).contains("blocks acknowledged 12,")) << shown(r);
}

INSTANTIATE_TEST_SUITE_P(Modes, CliOverSer2net,
                         ::testing::Values(DeviceServer::Mode::Raw, DeviceServer::Mode::Rfc2217),
                         [](const auto& info) { return info.param == DeviceServer::Mode::Raw ? "Raw" : "Rfc2217"; });

class CliOverSer2netTelnet : public CliOverSer2net {};

TEST_P(CliOverSer2netTelnet, ServerGoneMidDownloadIsToldNotReportedDone)
{
    // 2400 baud, paced: the settings take seconds on the wire, and the server
    // is stopped while they are on it.
    start({"--baud", "2400", "--pace"});
    CliRun r = cli({"--baud", "2400", "upload", path("site.dat")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    QByteArray text = readFile(path("site.dat"));
    writeFile(path("site.dat"), text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=4\r\n"));

    QProcess p;
    home.start(p, {"--device", url(), "--baud", "2400", "download", path("site.dat")});
    QString out, err;
    QElapsedTimer t;
    t.start();
    while (!(out + err).contains("Downloading") && t.elapsed() < kRunLimitMs && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(20);
        out += QString::fromLocal8Bit(p.readAllStandardOutput());
        err += QString::fromLocal8Bit(p.readAllStandardError());
    }
    ASSERT_TRUE((out + err).contains("Downloading")) << (out + err).toStdString();
    QTest::qWait(300);
    server.stop();
    ASSERT_TRUE(p.waitForFinished(kRunLimitMs));
    out += QString::fromLocal8Bit(p.readAllStandardOutput());
    err += QString::fromLocal8Bit(p.readAllStandardError());
    const std::string both = QStringLiteral("exit %1\nstdout:\n%2\nstderr:\n%3").arg(p.exitCode()).arg(out, err).toStdString();
    EXPECT_NE(p.exitCode(), 0) << both;
    EXPECT_FALSE(out.contains("Verified")) << both;
    EXPECT_FALSE(out.contains("Download complete")) << both;
    EXPECT_TRUE(err.contains(QStringLiteral("Lost the connection to 127.0.0.1:%1").arg(server.port()))) << both;
    // What the indicator may hold is said, and where the set before it is.
    EXPECT_TRUE(err.contains("not verified")) << both;
    EXPECT_TRUE(err.contains("The indicator's settings before it are kept in")) << both;
}

INSTANTIATE_TEST_SUITE_P(Telnet, CliOverSer2netTelnet, ::testing::Values(DeviceServer::Mode::Rfc2217),
                         [](const auto&) { return "Rfc2217"; });

} // namespace

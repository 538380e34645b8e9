// monitor --csv and --stats against the simulated KX480, and the figures'
// arithmetic on frames typed by hand.
#include "StationProcesses.h"
#include "cli/Arguments.h"
#include "cli/MonitorOutput.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using namespace stationtest;
using namespace dalmet;
using namespace dalmet::cli;

// Sits in an unnamed namespace, so the constant of the same name in the other test file does not
// clash with it at link time.
const QStringList kScale{QStringLiteral("--unit"), QStringLiteral("kg"), QStringLiteral("--weight"),
                         QStringLiteral("12.5")};

// The tests start the simulator themselves, because one of them needs another frame rate. It has
// to run before cli() is called, which asks it for its device name.
class MonitorCsvStats : public ::testing::Test {
protected:
    CliRun cli(const QStringList& args) { return home.run(QStringList{QStringLiteral("--device"), sim.device()} + args); }
    Simulator sim;
    CliHome home;
};

TEST_F(MonitorCsvStats, CsvHasTheHeaderAndARowPerFrame)
{
    ASSERT_TRUE(sim.start(kScale));
    const CliRun r = cli({QStringLiteral("monitor"), QStringLiteral("--count"), QStringLiteral("3"),
                          QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    const QStringList lines = linesOf(r.out);
    // --count counts frames and not lines: three rows and the header make four.
    ASSERT_EQ(lines.size(), 4) << shown(r);
    EXPECT_EQ(lines[0], QStringLiteral("time,weight,value,unit,mode,status,frame"));
    // The row gives the weight twice, as displayed (12.50) and as a plain number (12.5). The frame
    // is in quotation marks, with its leading and trailing spaces kept. The time must end in Z,
    // while the patterns for JSON and text also take an offset.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(QRegularExpression(
                        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z,12\.50,12\.5,kg,gross,stable,"  12\.50 KG GR    "$)")
                        .match(lines[i])
                        .hasMatch())
            << lines[i].toStdString();
}

// At 20 frames a second the poll ticks only every 100 ms: every frame is a
// row all the same, with the time it came.
TEST_F(MonitorCsvStats, ARowForEveryFrameNotOnlyEachTicksNewest)
{
    ASSERT_TRUE(sim.start(kScale + QStringList{QStringLiteral("--rate"), QStringLiteral("20")}));
    const CliRun r = cli({QStringLiteral("monitor"), QStringLiteral("--seconds"), QStringLiteral("3"),
                          QStringLiteral("--csv")});
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    // Drops the header, so that only rows are counted and parsed.
    const QStringList rows = linesOf(r.out).mid(1);
    // Three seconds hold 60 frames and 30 ticks; a busy machine may lose a few frames.
    EXPECT_GE(rows.size(), 45) << shown(r);
    // Measured: the frames' own times, 50 ms apart on average, never out of order.
    QList<qint64> ms;
    for (const QString& row : rows)
        ms << QDateTime::fromString(row.section(QLatin1Char(','), 0, 0), Qt::ISODateWithMs).toMSecsSinceEpoch();
    // The average below divides by the number of gaps, size - 1, so there must be at least two
    // rows.
    ASSERT_GE(ms.size(), 2);
    for (int i = 1; i < ms.size(); ++i)
        EXPECT_GE(ms[i], ms[i - 1]);
    // The limit lies midway between the two outcomes. With every frame kept, 60 rows span about
    // 2950 ms, and 2950 / 59 = 50. With only the newest frame of each tick, 30 rows would span
    // about 2900 ms, and 2900 / 29 = 100.
    EXPECT_LT(double(ms.last() - ms.first()) / double(ms.size() - 1), 75.0);
}

// A full disk loses the readings: said, and no success. A reader that has
// seen enough (| head) is how a script ends a stream: success, no word.
TEST_F(MonitorCsvStats, AFullDiskFailsAndAClosedPipeEndsQuietly)
{
    ASSERT_TRUE(sim.start(kScale));
    const QStringList device{QStringLiteral("--device"), sim.device()};
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"monitor --csv", {"monitor", "--csv", "--count", "3"}},
        {"monitor, endless", {"monitor"}},
        {"monitor --json --stats", {"monitor", "--json", "--stats", "--seconds", "30"}},
        {"weight", {"weight"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess p;
        // /dev/full is a Linux device on which every write fails with "No space left on device".
        // The redirection has to be set before the process starts.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        home.start(p, device + c.args);
        // The endless monitor has no limit of its own, so it can finish in time only if the failed
        // write ends it.
        ASSERT_TRUE(p.waitForFinished(kRunLimitMs));
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
        // Compared as a whole, so the error must be said once and nothing may follow it; with
        // --stats that includes the figures.
        EXPECT_EQ(err, QStringLiteral("dalmet-cli: writing the output failed: No space left on device\n"));
    }

    // bash is needed for PIPESTATUS. A pipeline's own status is that of its last command, head, so
    // the script hands on the status of the first one, dalmet-cli. head -2 leaves after the header
    // and one row, and a later write then meets a closed pipe; a death by SIGPIPE would show as
    // 128 + 13 = 141.
    QProcess p;
    p.setProgram(QStringLiteral("bash"));
    // This process is not started through home, so the environment of the test's home has to be
    // set by hand.
    p.setProcessEnvironment(home.environment());
    p.setArguments({QStringLiteral("-c"),
                    QStringLiteral("\"%1\" --device %2 monitor --csv | head -2; exit ${PIPESTATUS[0]}")
                        .arg(kCli, sim.device())});
    p.start();
    ASSERT_TRUE(p.waitForFinished(kRunLimitMs));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(linesOf(QString::fromLocal8Bit(p.readAllStandardOutput())).size(), 2);
    EXPECT_EQ(p.readAllStandardError(), QByteArray());
}

TEST_F(MonitorCsvStats, StatsCloseTheOutputInEachFormat)
{
    ASSERT_TRUE(sim.start(kScale));
    {
        SCOPED_TRACE("text");
        const CliRun r = cli({"monitor", "--count", "4", "--stats"});
        ASSERT_EQ(r.exitCode, 0) << shown(r);
        const QStringList lines = linesOf(r.out);
        // Four readings, then seven lines of figures. The standard deviation has one decimal more
        // than the display, 0.000 beside 0.00.
        ASSERT_EQ(lines.size(), 4 + 7) << shown(r);
        EXPECT_EQ(lines.mid(4), (QStringList{"Minimum: 12.50 kg", "Maximum: 12.50 kg", "Mean: 12.50 kg",
                                             "Standard deviation: 0.000 kg", "Peak-to-peak: 0.00 kg", "Frames: 4",
                                             "Frames in motion: 0"}));
    }
    {
        SCOPED_TRACE("json");
        const CliRun r = cli({"monitor", "--count", "2", "--stats", "--json"});
        ASSERT_EQ(r.exitCode, 0) << shown(r);
        const QStringList lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), 3) << shown(r);
        // The figures are a third line of JSON after the two readings, wrapped in "stats", so a
        // reader can tell them from a reading.
        const QJsonObject s = QJsonDocument::fromJson(lines[2].toUtf8()).object().value("stats").toObject();
        EXPECT_EQ(s.value("frames").toInt(), 2);
        EXPECT_EQ(s.value("unit").toString(), "kg");
        EXPECT_DOUBLE_EQ(s.value("mean").toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(s.value("peak_to_peak").toDouble(), 0);
    }
    {
        SCOPED_TRACE("csv: the figures go to standard error");
        const CliRun r = cli({"monitor", "--count", "2", "--stats", "--csv"});
        ASSERT_EQ(r.exitCode, 0) << shown(r);
        // The header and two rows only: the figures must stay out of standard output, or the CSV
        // would end in lines that are not rows.
        EXPECT_EQ(linesOf(r.out).size(), 3) << shown(r);
        EXPECT_TRUE(r.err.contains("Mean: 12.50 kg\n")) << shown(r);
        EXPECT_TRUE(r.err.contains("Frames: 2\n")) << shown(r);
    }
}

// The figures of a monitor follow the unit shown last and count every frame.
TEST(MonitorFigures, FollowTheLastUnitAndCountEveryFrame)
{
    // The strings are declared before the streams that write into them, and so outlive them. The
    // context holds pointers to the streams, which in turn must live as long as the output object
    // is used.
    QString out, err;
    QTextStream o(&out), e(&err);
    CliContext ctx;
    ctx.out = &o;
    ctx.err = &e;
    ctx.options.stats = true;
    MonitorOutput m(ctx);
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    // One frame in pounds, then four in kilograms. The M before the unit marks motion, and -OL-
    // stands where a number would be, so that frame has no value.
    for (const char* f : {"  27.56 LB GR    ", "  12.50 KG GR    ", "  12.70MKG GR    ", "   -OL-MKG GR    ",
                          "  12.90 KG GR    "})
        m.reading(readingFromFrame(f, t));
    const trend::Figures fig = m.figures();
    EXPECT_EQ(fig.unit, "kg");
    EXPECT_EQ(fig.frames, 5);
    EXPECT_EQ(fig.motion, 2);
    // Three of the five frames enter the arithmetic: the pound reading drops out when the unit
    // changes to kg, and the overload has no number. Both still count as frames, and the overload
    // also as one of the two in motion.
    EXPECT_EQ(fig.values, 3);
    // 12.50 12.70 12.90: mean 12.70, deviations -0.2 0 0.2, squares 0.08, / 2, root 0.2
    EXPECT_NEAR(fig.mean, 12.7, 1e-9);
    EXPECT_NEAR(fig.stddev, 0.2, 1e-9);
    EXPECT_NEAR(fig.peakToPeak(), 0.4, 1e-9);
    m.finish();
    m.finish(); // once only
    EXPECT_EQ(out.count("Frames: 5"), 1);
    EXPECT_TRUE(out.endsWith("Standard deviation: 0.200 kg\nPeak-to-peak: 0.40 kg\nFrames: 5\nFrames in motion: 2\n"))
        << out.toStdString();
}

// monitor --csv prints the bytes the window's recording writes for a frame.
TEST(MonitorFigures, CsvRowsAreTheRecordingsBytes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QTextStream o(&buffer);
    CliContext ctx;
    ctx.out = &o;
    ctx.options.csv = true;
    MonitorOutput m(ctx);
    // Writes the header, so it has to come before the first reading.
    m.begin();
    // A frame with bytes that are not plain text: 0x02 is written as <STX>, and 0xb0, the degree
    // sign in Latin-1, becomes the two UTF-8 bytes c2 b0. The weight is then no number, so the
    // value column stays empty while the row is still written.
    m.reading(readingFromFrame(QByteArray("\x02 12.5\xb0 KG GR    "), QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)));
    // The stream buffers what it writes to a device; without the flush the bytes could still be
    // missing when they are compared.
    o.flush();
    EXPECT_EQ(bytes, QByteArray("time,weight,value,unit,mode,status,frame\n"
                                "1970-01-01T00:00:00.000Z,<STX> 12.5\xc2\xb0,,kg,gross,stable,\"<STX> 12.5\xc2\xb0 KG GR    \"\n"));
}

TEST(MonitorArguments, CsvAndStatsGoWithMonitorAndCsvIsNotJson)
{
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{"monitor", "--csv", "--stats"}, ""},
        {{"monitor", "--stats", "--json"}, ""},
        {{"monitor", "--csv", "--json"}, "--csv and --json are two formats; give one"},
        {{"weight", "--stats"}, "--csv and --stats go with monitor only"},
        {{"weight", "--csv"}, "--csv and --stats go with monitor only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Parsing needs neither a process nor a device, so the combinations are checked directly
        // on the parser.
        const ParsedArguments p = parseArguments(c.args);
        // An empty text means that the arguments are accepted. Qt treats a null and an empty
        // string as equal, so either passes.
        EXPECT_EQ(p.error, QString::fromLatin1(c.error));
    }
    // The table looks only at the errors; this makes sure that the accepted options are really
    // set.
    const ParsedArguments p = parseArguments({"monitor", "--csv", "--stats"});
    EXPECT_TRUE(p.options.csv);
    EXPECT_TRUE(p.options.stats);
    EXPECT_TRUE(usageText().contains("--stats"));
}

} // namespace

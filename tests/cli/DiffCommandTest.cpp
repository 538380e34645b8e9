// dalmet-cli diff: two parameter files, a file and the indicator, and the
// JSON for scripts parsed back.
#include "StationProcesses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace stationtest;

// Runs the diff command in a home folder that belongs to one test and checks its exit code,
// standard output and standard error. Small parameter files serve for the cases between two files;
// the indicator side is a simulator, whose settings are first uploaded to a file so that both
// sides start equal. The exit code tells the outcomes apart: 0 for equal, 1 for different, 2 when
// the indicator can't be read and 3 for a missing file.
class DiffCommand : public ::testing::Test {
protected:
    QString path(const char* name) const { return home.file(QLatin1String(name)); }
    CliHome home;
};

TEST_F(DiffCommand, EqualFilesPrintNothing)
{
    writeFile(path("a.dat"), "[Configuration]\r\nCom1 Baud=2\r\n");
    writeFile(path("b.dat"), "[Configuration]\r\nCom1 Baud=2\r\n; a comment changes no setting\r\n");
    const CliRun r = home.run({"diff", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(DiffCommand, DifferentFilesPrintEachSetting)
{
    writeFile(path("a.dat"), "[Configuration]\r\nCom1 Baud=2\r\n");
    writeFile(path("b.dat"), "[Configuration]\r\nCom1 Baud=3\r\n");
    const CliRun r = home.run({"diff", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    // The files hold codes and the output shows what they mean: 2 prints as 9600 and 3 as 19200.
    // Comparing the whole text also catches an extra line.
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 19200\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(DiffCommand, TheSecondCustomOutputCountsWhereTheIndicatorHasOne)
{
    writeFile(path("a.dat"), "[Custom Output 2]\r\nWeight Digits=7\r\n");
    writeFile(path("b.dat"), "[Custom Output 2]\r\nWeight Digits=8\r\n");
    CliRun r = home.run({"diff", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 0) << "one custom output: COM2 is not compared; " << shown(r);
    EXPECT_EQ(r.out, "");

    // The two files stay as they were, so this setting in the home folder alone turns the result
    // from equal to different.
    writeFile(home.file("Port.Ini"), "[Advanced]\r\nCustom Outputs=2\r\n");
    r = home.run({"diff", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    EXPECT_EQ(r.out, "Custom Output / COM2 / Weights / Weight / Weight Digits: 7 -> 8\n");
}

TEST_F(DiffCommand, JsonForScripts)
{
    writeFile(path("a.dat"), "[Configuration]\r\nCom1 Baud=2\r\n");
    writeFile(path("b.dat"), "[Configuration]\r\nCom1 Baud=3\r\n");
    const CliRun r = home.run({"diff", "--json", path("a.dat"), path("b.dat")});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    QJsonParseError e;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &e).object();
    // Text that doesn't parse gives an empty object, so this check must come before the values are
    // read, or each of them would fail with a less useful message.
    ASSERT_EQ(e.error, QJsonParseError::NoError) << shown(r);
    EXPECT_EQ(o.value("a").toString(), path("a.dat"));
    EXPECT_EQ(o.value("b").toString(), path("b.dat"));
    // The default is the wrong answer on purpose: with the key missing, toBool gives true and the
    // check fails.
    EXPECT_FALSE(o.value("equal").toBool(true));
    const QJsonArray d = o.value("differences").toArray();
    ASSERT_EQ(d.size(), 1);
    const QJsonObject baud = d.at(0).toObject();
    EXPECT_EQ(baud.value("page").toString(), "Configuration");
    EXPECT_EQ(baud.value("group").toString(), "Com1");
    EXPECT_EQ(baud.value("caption").toString(), "Baud");
    EXPECT_EQ(baud.value("key").toString(), "Com1 Baud");
    EXPECT_EQ(baud.value("a").toString(), "9600");
    EXPECT_EQ(baud.value("b").toString(), "19200");

    const CliRun same = home.run({"diff", "--json", path("a.dat"), path("a.dat")});
    EXPECT_EQ(same.exitCode, 0) << shown(same);
    const QJsonObject s = QJsonDocument::fromJson(same.out.toUtf8()).object();
    EXPECT_TRUE(s.value("equal").toBool(false));
    EXPECT_TRUE(s.value("differences").toArray().isEmpty());
}

TEST_F(DiffCommand, FileAgainstTheIndicator)
{
    Simulator sim;
    ASSERT_TRUE(sim.start());
    const QString a = path("a.dat");
    // The upload writes what the simulator holds into a.dat, which makes the file and the
    // indicator equal for the first comparison.
    ASSERT_EQ(home.run({"--device", sim.device(), "upload", a}).exitCode, 0);

    CliRun r = home.run({"diff", a, "--device=" + sim.device()});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(r.out, "") << "nothing but differences on standard output";

    // The indicator keeps no page size: the file's own stands in for it,
    // so only a setting the indicator holds can differ.
    QByteArray text = readFile(a);
    // replace() does nothing when the text isn't found, so the test stops here rather than go on
    // with an unchanged file.
    ASSERT_TRUE(text.contains("\r\nCom1 Baud=2\r\n"));
    ASSERT_TRUE(text.contains("\r\nHeight="));
    text.replace("\r\nCom1 Baud=2\r\n", "\r\nCom1 Baud=3\r\n");
    // The 2 steps over the line break in front, so the replacement covers "Height=" up to the next
    // line break and leaves both breaks in place.
    const qsizetype height = text.indexOf("\r\nHeight=") + 2;
    text.replace(height, text.indexOf("\r\n", height) - height, "Height=14.25");
    writeFile(a, text);
    // The first --device names the port; the bare one after diff marks which side the indicator
    // takes. Here it comes first, so its 9600 stands left of the arrow and the file's 19200 right.
    r = home.run({"--device", sim.device(), "diff", "--device", a});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    EXPECT_EQ(r.out, "Configuration / Com1 / Baud: 9600 -> 19200\n");

    // With the sides swapped, the file is "a" and the indicator "b".
    r = home.run({"--device", sim.device(), "diff", "--json", a, "--device"});
    EXPECT_EQ(r.exitCode, 1) << shown(r);
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o.value("a").toString(), a);
    EXPECT_EQ(o.value("b").toString(), "device " + sim.device());
    EXPECT_EQ(o.value("differences").toArray().size(), 1) << shown(r);
    // A SAVED folder may be there, but it must be empty: comparing with the indicator leaves no
    // file in it.
    EXPECT_FALSE(QFile::exists(home.file("SAVED")) && !QDir(home.file("SAVED")).isEmpty()) << "nothing stored";
}

TEST_F(DiffCommand, MissingFileIsBadInput)
{
    writeFile(path("a.dat"), "[Configuration]\r\nCom1 Baud=2\r\n");
    const CliRun r = home.run({"diff", path("a.dat"), path("missing.dat")});
    EXPECT_EQ(r.exitCode, 3) << shown(r);
    EXPECT_EQ(r.err, "dalmet-cli: " + path("missing.dat") + ": The file does not exist.\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(DiffCommand, AnUnreachableIndicatorIsALineError)
{
    writeFile(path("a.dat"), "[Configuration]\r\nCom1 Baud=2\r\n");
    CliRun r = home.run({"diff", path("a.dat"), "--device=/nonexistent/tty"});
    EXPECT_EQ(r.exitCode, 2) << shown(r);
    // Only the start is compared, because the rest is the reason the port couldn't be opened.
    EXPECT_TRUE(r.err.startsWith("dalmet-cli: /nonexistent/tty: ")) << shown(r);

    Simulator sim;
    // This simulator can be reached but refuses, and the exit code must still be 2, not the 1 that
    // would read as "different".
    ASSERT_TRUE(sim.start({"--pc-nak"}));
    r = home.run({"--device", sim.device(), "diff", "--device", path("a.dat")});
    EXPECT_EQ(r.exitCode, 2) << "a refusal too leaves the device side unread; " << shown(r);
    EXPECT_TRUE(r.err.contains("KX480 Abandoned Operation!")) << shown(r);
    EXPECT_EQ(r.out, "");
}

} // namespace

/*
 * Checks the INI store in memory and on disk. The in-memory cases parse a byte array through
 * fromText, query or change the result, and mostly compare toBytes with the exact bytes expected,
 * so line ends and spacing count as much as values. The cases on IniFileOnDisk use the path
 * constructor and save, each in a temporary folder of its own, and look at the disk afterwards
 * through readAll, a second IniFile or the folder itself.
 */
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"

using dalmet::IniFile;

namespace {

// Builds the object from bytes alone, without a path, so the cases that use it involve no file.
IniFile fromText(const QByteArray& bytes)
{
    IniFile ini;
    ini.loadFromBytes(bytes);
    return ini;
}

// A file that cannot be opened gives an empty array, so it shows up as a failed comparison in the
// caller.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// ASSERT_TRUE needs a function that returns void, and a failure leaves only this helper: the
// calling test goes on. The file is flushed and closed when f goes out of scope, before the caller
// reads it.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}


} // namespace

TEST(IniFileRead, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed)
{
    // The key has a blank before the equals sign and the value has blanks on both sides. Both are
    // trimmed: "Data Bits =  5 " is key "Data Bits" with value "5".
    const IniFile ini = fromText("[Scale Port]\r\nData Bits =  5 \r\n[other]\r\nX=1\r\n");
    EXPECT_EQ(ini.readString("scale port", "DATA BITS", "d"), "5");
    EXPECT_EQ(ini.readInteger("SCALE PORT", "data bits", 0), 5);
    EXPECT_EQ(ini.readString("Scale Port", "Missing", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Missing", "X", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("Other", "x", ""), "1");
}

TEST(IniFileRead, IntegersThatAreNotDecimalReadAsTheDefault)
{
    // The default of 99 is no case's real value, so a rejected text cannot be mistaken for a
    // parsed one. "12a" must not read as 12, and 99999999999 does not fit a 32-bit int, so it
    // gives 99 and not a truncated number.
    struct Case {
        QByteArray value;
        int expected;
    } cases[] = {
        {"12", 12}, {"-3", -3}, {" 7 ", 7}, {"12a", 99}, {"", 99}, {"0x10", 99}, {"1.5", 99},
        {"99999999999", 99},
    };
    for (const Case& c : cases) {
        const IniFile ini = fromText("[S]\r\nK=" + c.value + "\r\n");
        EXPECT_EQ(ini.readInteger("S", "K", 99), c.expected) << c.value.constData();
    }
    // Each default is the opposite of the expected answer, so a lookup that fell back to it would
    // fail. The 2 shows that a value other than 1 also counts as true.
    EXPECT_TRUE(fromText("[S]\r\nK=2\r\n").readBool("S", "K", false));
    EXPECT_FALSE(fromText("[S]\r\nK=0\r\n").readBool("S", "K", true));
}

TEST(IniFileRead, FirstOfDuplicateKeysAndSectionsWins)
{
    const IniFile ini = fromText("[A]\r\nK=1\r\nK=2\r\n[a]\r\nK=3\r\nL=4\r\n");
    EXPECT_EQ(ini.readString("A", "K", ""), "1");
    // A key only in the second copy of a section is not seen, as with the
    // system's own INI reader.
    EXPECT_EQ(ini.readString("A", "L", "none"), "none");
}

TEST(IniFileRead, GarbageLinesAreIgnoredButKept)
{
    // The length of 38 stops right after "=novalue", leaving out its CR LF. The last line
    // therefore has no end, and toBytes must not add one.
    QByteArray garbage("[S]\r\n\x01\x02\xff no equals here\r\nK=v\r\n=novalue\r\n", 38);
    const IniFile ini = fromText(garbage);
    EXPECT_EQ(ini.readString("S", "K", ""), "v");
    EXPECT_EQ(ini.toBytes(), garbage);
}

TEST(IniFileWrite, ReplacesInPlaceAndKeepsEveryOtherByte)
{
    const QByteArray before = "; comment\r\n[Scale Port]\r\nport=3\r\n  Baud = 3  \r\n\r\n[Advanced]\r\nVersion=0\r\n";
    IniFile ini = fromText(before);
    // Port and Baud both hold 3, so a replacement by value instead of by key would show. The key
    // keeps the file's spelling "port", although the call says "Port".
    ini.writeInteger("SCALE PORT", "Port", 5);
    EXPECT_EQ(ini.toBytes(),
              QByteArray("; comment\r\n[Scale Port]\r\nport=5\r\n  Baud = 3  \r\n\r\n[Advanced]\r\nVersion=0\r\n"));
}

TEST(IniFileWrite, NewKeyGoesToTheEndOfItsSectionBeforeBlankLines)
{
    IniFile ini = fromText("[A]\r\nX=1\r\n\r\n[B]\r\nY=2\r\n");
    // The new line follows X=1, and the blank line stays as the separator before [B].
    ini.writeString("a", "New Key", "v");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\r\nX=1\r\nNew Key=v\r\n\r\n[B]\r\nY=2\r\n"));
}

TEST(IniFileWrite, NewSectionGoesToTheEndOfTheFile)
{
    IniFile ini = fromText("[A]\r\nX=1"); // last line without its end
    // X=1 must first get the line end it lacks; otherwise the new header would run on as
    // "X=1[Devices]".
    ini.writeString("Devices", "COM1", "/dev/ttyUSB0");
    EXPECT_EQ(ini.toBytes(), QByteArray("[A]\r\nX=1\r\n[Devices]\r\nCOM1=/dev/ttyUSB0\r\n"));
    // With no line to copy an end from, CR LF is used.
    IniFile empty;
    empty.writeInteger("S", "K", 1);
    EXPECT_EQ(empty.toBytes(), QByteArray("[S]\r\nK=1\r\n"));
}

TEST(IniFileWrite, NewLinesEndAsTheLinesOfTheirSectionDo)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        QByteArray after;
    };
    // The written pair is Y=2 throughout. In the mixed file the same write ends in CR LF for
    // section A and in LF for section B, so the section decides and not the file's first line. A
    // lone "[A]" offers no line end to follow and falls back to CR LF for both lines.
    const Case cases[] = {
        {"LF file, new key", "[A]\nX=1\n", "A", "[A]\nX=1\nY=2\n"},
        {"LF file, last line without its end", "[A]\nX=1", "A", "[A]\nX=1\nY=2\n"},
        {"LF file, new section", "[A]\nX=1\n", "B", "[A]\nX=1\n[B]\nY=2\n"},
        {"CR LF section of a mixed file", "[A]\r\nX=1\r\n[B]\nZ=1\n", "A", "[A]\r\nX=1\r\nY=2\r\n[B]\nZ=1\n"},
        {"LF section of a mixed file", "[A]\r\nX=1\r\n[B]\nZ=1\n", "B", "[A]\r\nX=1\r\n[B]\nZ=1\nY=2\n"},
        {"LF file, blank line before the next section", "[A]\nX=1\n\n[B]\n", "A", "[A]\nX=1\nY=2\n\n[B]\n"},
        {"CR file", "[A]\rX=1\r", "A", "[A]\rX=1\rY=2\r"},
        {"one line without an end", "[A]", "A", "[A]\r\nY=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = fromText(c.before);
        ASSERT_TRUE(ini.writeString(c.section, "Y", "2"));
        EXPECT_EQ(ini.toBytes(), c.after);
    }
}

TEST(IniFileRead, Utf8ByteOrderMarkIsSkippedOnReadAndKeptOnWrite)
{
    const QByteArray bom("\xEF\xBB\xBF");
    IniFile ini = fromText(bom + "[Configuration]\r\nUnits=1\r\n[Calibration]\r\nCapacity=500\r\n");
    // If the three mark bytes were taken as part of the first line, it would not start with a
    // bracket and Configuration would be missing here.
    EXPECT_EQ(ini.sections(), QStringList({"Configuration", "Calibration"}));
    EXPECT_EQ(ini.readInteger("Configuration", "Units", -1), 1);
    ASSERT_TRUE(ini.writeInteger("Configuration", "Units", 2));
    ASSERT_TRUE(ini.writeInteger("Configuration", "Tare", 0));
    EXPECT_EQ(ini.toBytes(), bom + "[Configuration]\r\nUnits=2\r\nTare=0\r\n[Calibration]\r\nCapacity=500\r\n");
    // A mark anywhere else is data of its line, and a file without one gets none.
    EXPECT_EQ(fromText("[S]\r\nK=" + bom + "\r\n").readString("S", "K", "?"), QString::fromLatin1(bom));
    IniFile plain = fromText("[S]\r\nK=1\r\n");
    plain.writeInteger("S", "K", 2);
    EXPECT_EQ(plain.toBytes(), QByteArray("[S]\r\nK=2\r\n"));
}

TEST(IniFileWrite, TextIsSingleByteLatin1)
{
    IniFile ini;
    ini.writeString("S", "Name", QString::fromUtf8("B\xc3\xa4r")); // "Bär"
    // The letter is two bytes in UTF-8 (C3 A4) but the single byte E4 in the file.
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nName=B\xe4r\r\n"));
    EXPECT_EQ(fromText(ini.toBytes()).readString("S", "Name", ""), QString::fromUtf8("B\xc3\xa4r"));
}

TEST(IniFileSections, ListsKeysValuesAndErases)
{
    IniFile ini = fromText("[C1]\r\nA=1\r\nB = 2\r\n[C2]\r\nZ=9\r\n[c1]\r\nQ=0\r\n");
    EXPECT_EQ(ini.sections(), QStringList({"C1", "C2"}));
    EXPECT_EQ(ini.sectionKeys("c1"), QStringList({"A", "B"}));
    // Values are listed as key=value without the blanks of the file: "B = 2" gives "B=2".
    EXPECT_EQ(ini.sectionValues("C1"), QStringList({"A=1", "B=2"}));
    // Erasing takes both copies, [C1] and the later [c1], though the listings above show only the
    // first one's keys.
    ini.eraseSection("C1");
    EXPECT_EQ(ini.toBytes(), QByteArray("[C2]\r\nZ=9\r\n"));
    // Removing the last key leaves the header, so the section still exists while empty.
    ini.deleteKey("C2", "z");
    EXPECT_FALSE(ini.valueExists("C2", "Z"));
    EXPECT_TRUE(ini.sectionExists("c2"));
}

// Google Test builds a new fixture object for each test, and QTemporaryDir removes its folder on
// destruction, so no test sees another's files.
class IniFileOnDisk : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("test.ini"); }
};

TEST_F(IniFileOnDisk, MissingFileReadsDefaultsAndSaveCreatesIt)
{
    IniFile ini(path());
    EXPECT_FALSE(ini.existedOnLoad());
    EXPECT_EQ(ini.readInteger("S", "K", 4), 4);
    ini.writeInteger("S", "K", 5);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readAll(path()), QByteArray("[S]\r\nK=5\r\n"));
    // A second object reads the value from the disk, not from the memory of the one that saved it.
    EXPECT_EQ(IniFile(path()).readInteger("S", "K", 0), 5);
}

TEST_F(IniFileOnDisk, FailedSaveLeavesThePreviousFileIntact)
{
    const QByteArray original = "[S]\r\nK=1\r\n";
    writeAll(path(), original);
    IniFile ini(path());
    // 4096 characters go far beyond the 64 bytes allowed below, so the save cannot complete.
    ini.writeString("S", "K", QString(4096, QLatin1Char('x')));
    {
        // A file size limit stands in for a full disk: the write fails half-way.
        FileSizeLimit limit(64);
        EXPECT_FALSE(ini.save());
    }
    EXPECT_FALSE(ini.errorString().isEmpty());
    EXPECT_EQ(readAll(path()), original);
    // The failed save must also clean up: a temporary file left beside the original would appear
    // in this list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"test.ini"}));
    // Once there is room again the same changes are saved.
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(IniFile(path()).readString("S", "K", "").size(), 4096);
}

TEST_F(IniFileOnDisk, SaveIntoAMissingFolderFailsWithoutCrashing)
{
    IniFile ini(dir.filePath("no/such/folder/x.ini"));
    ini.writeInteger("S", "K", 1);
    EXPECT_FALSE(ini.save());
}

TEST_F(IniFileOnDisk, UnreadableFileIsReportedAndReadsDefaults)
{
    // A folder where a file is expected cannot be read, whatever our rights.
    QDir(dir.path()).mkdir("test.ini");
    IniFile ini(path());
    EXPECT_TRUE(ini.loadFailed());
    EXPECT_EQ(ini.readInteger("S", "K", 7), 7);
    ini.writeInteger("S", "K", 1);
    // The save must fail and leave the folder standing, not replace it with a file.
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(QFileInfo(path()).isDir());
}

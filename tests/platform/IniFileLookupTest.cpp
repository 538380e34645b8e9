// Lookups in INI files: names match without regard to letter case, the first
// of duplicates wins, and writes keep every other line as it was.
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using dalmet::IniFile;

namespace {

IniFile fromText(const char* text)
{
    IniFile ini;
    ini.loadFromBytes(QByteArray(text));
    return ini;
}

TEST(IniFileLookup, FindsNamesLikeTheSystemDid)
{
    const IniFile ini = fromText("Stray=1\r\n[ Scale Port ]\r\n  baud = 5 \r\n;Parity=9\r\n[a]=b\r\nParity=2\r\n"
                                 "[SCALE PORT]\r\nBaud=7\r\nParity=3\r\n");
    EXPECT_EQ(ini.readString("scale port", "BAUD", "-"), "5");
    // Only the first of two sections of the same name is looked at; it ends at "[a]=b".
    EXPECT_EQ(ini.readString("Scale Port", "Parity", "-"), "-");
    EXPECT_EQ(ini.readString("a", "Parity", "-"), "2");
    EXPECT_EQ(ini.readString("Scale Port", "Stray", "-"), "-");
    EXPECT_EQ(ini.readString("Scale Port", ";Parity", "-"), "-");
    EXPECT_EQ(ini.sections(), QStringList({"Scale Port", "a"}));
}

TEST(IniFileLookup, WritesReplaceInPlaceAndAppendToTheirSection)
{
    IniFile ini = fromText("[One]\r\nKEY=old\r\n\r\n[Two]\nx=1");
    ini.writeString("one", "key", "new");
    ini.writeString("One", "Added", "2");
    ini.writeString("Two", "y", "3");
    ini.writeString("Three", "z", "4");
    // New lines end as the lines before them: LF in [Two] and after it.
    EXPECT_EQ(ini.toBytes(), QByteArray("[One]\r\nKEY=new\r\nAdded=2\r\n\r\n[Two]\nx=1\ny=3\n[Three]\nz=4\n"));
    // A value that looks like a section does not start one.
    ini.writeString("One", "Added", "[Two]");
    EXPECT_EQ(ini.readString("One", "Added", "-"), "[Two]");
    EXPECT_EQ(ini.readString("Two", "y", "-"), "3");
}

TEST(IniFileLookup, LargeFilesStayUsable)
{
    QByteArray text = "[Big]\r\n";
    for (int i = 0; i < 20000; ++i)
        text += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n";
    IniFile ini;
    ini.loadFromBytes(text);
    EXPECT_EQ(ini.readInteger("big", "K19999", -1), 19999);
    ini.writeInteger("Big", "k5", 55);
    EXPECT_EQ(ini.readInteger("Big", "k5", -1), 55);
    EXPECT_EQ(ini.toBytes().size(), text.size() + 1);
}

} // namespace

// No write can change an INI file's structure: a section name or key that
// holds a control character, or a value that holds a line break or NUL, is
// refused, and the refusal stops the save. Any other byte of a value is data.
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using dalmet::IniFile;

namespace {

const QByteArray kBefore = "[Configuration]\r\nCustom Name=Bins\r\nTime=1\r\n[Calibration]\r\nScale Capacity=50\r\n";

struct Refused {
    const char* name;
    QString section;
    QString key;
    QString value;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class IniFileRefusesWrites : public ::testing::TestWithParam<Refused> {};

TEST_P(IniFileRefusesWrites, NothingChangesAndTheSaveFails)
{
    const Refused& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("line1.dat");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kBefore);
    }
    IniFile ini(path);
    EXPECT_FALSE(ini.writeString(c.section, c.key, c.value));
    EXPECT_EQ(ini.toBytes(), kBefore);
    EXPECT_TRUE(ini.writeRefused());
    EXPECT_FALSE(ini.errorString().isEmpty());

    // A later good write is kept in memory, but the refusal sticks: the file
    // is not saved without the refused value.
    EXPECT_TRUE(ini.writeString("Configuration", "Time", "0"));
    EXPECT_FALSE(ini.save());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kBefore);

    // Loading the file again starts afresh.
    ASSERT_TRUE(ini.load());
    EXPECT_FALSE(ini.writeRefused());
    EXPECT_TRUE(ini.writeString("Configuration", "Time", "0"));
    EXPECT_TRUE(ini.save());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, IniFileRefusesWrites,
    ::testing::Values(
        Refused{"PastedLineBreakInAValue", "Configuration", "Custom Name", "a\r\n[b]"},
        Refused{"LineFeedInAValue", "Configuration", "Custom Name", "a\n[Calibration]\nScale Capacity=9"},
        Refused{"CarriageReturnInAValue", "Configuration", "Custom Name", "a\rb"},
        Refused{"NulInAValue", "Configuration", "Custom Name", QString::fromLatin1("a\0b", 3)},
        Refused{"LineFeedAloneInAValue", "Custom Output", "Stream Format", "[a\nb]"},
        Refused{"TabInAKey", "Configuration", "Custom\tName", "x"},
        Refused{"LineBreakInANewKeysValue", "Calibration", "Primary Units", "1\r\n"},
        Refused{"LineBreakInAKey", "Configuration", "Custom\r\nName", "x"},
        Refused{"EqualsInAKey", "Configuration", "Custom Name=Bins", "x"},
        Refused{"EmptyKey", "Configuration", "  ", "x"},
        Refused{"KeyThatReadsAsASection", "Configuration", "[Calibration]", "x"},
        Refused{"KeyThatReadsAsAComment", "Configuration", ";note", "x"},
        Refused{"LineBreakInASection", "Configuration]\r\n[Calibration", "Scale Capacity", "1"},
        Refused{"BracketInASection", "Calibration] x", "Scale Capacity", "1"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(IniFileWrite, TheFirstRefusalIsTheOneReported)
{
    IniFile ini;
    EXPECT_FALSE(ini.writeString("Configuration", "Custom Name", "a\r\nb"));
    EXPECT_FALSE(ini.writeString("Calibration", "Scale Capacity", "1\n"));
    EXPECT_TRUE(ini.errorString().contains("Custom Name")) << ini.errorString().toStdString();
    EXPECT_TRUE(ini.errorString().contains("Configuration")) << ini.errorString().toStdString();
}

TEST(IniFileWrite, PrintableTextOfEveryKindIsWritten)
{
    // Only control characters are refused: blanks, brackets, "=", ";" and
    // single-byte letters inside a value are text like any other.
    IniFile ini;
    const QString value = QString::fromLatin1("a=b [c] ;d <CR> \xe9\xa0~");
    EXPECT_TRUE(ini.writeString("Custom Output", "Stream Format", value));
    EXPECT_TRUE(ini.writeString("Ticket Format", "GR Acc Visible", "1"));
    EXPECT_TRUE(ini.writeString("4to20ma", "Lines/Inch", "-1"));
    EXPECT_FALSE(ini.writeRefused());
    EXPECT_EQ(ini.readString("Custom Output", "Stream Format", ""), value);
    EXPECT_EQ(ini.sections(), QStringList({"Custom Output", "Ticket Format", "4to20ma"}));
}

TEST(IniFileWrite, ControlCharactersOtherThanLineBreaksAreDataAndKept)
{
    // A tab-separated output needs a tab in its literal; an ESC starts a
    // printer's escape sequence. Neither can break a line, so both are kept.
    const QString tabbed = QStringLiteral("<G>[\t]<N>[\t]");
    const QString escape = QStringLiteral("\x1b" "E");
    const QString deleted = QStringLiteral("a\x7f");
    const QString endsInTab = QStringLiteral("[x]\t");
    QTemporaryDir dir;
    const QString path = dir.filePath("line1.dat");
    {
        IniFile ini(path);
        EXPECT_TRUE(ini.writeString("Custom Output", "Stream Format", tabbed));
        EXPECT_TRUE(ini.writeString("Custom Output", "Motion Token", escape));
        EXPECT_TRUE(ini.writeString("Custom Output", "Net Token", deleted));
        EXPECT_TRUE(ini.writeString("Custom Output 2", "Stream Format", endsInTab));
        ASSERT_TRUE(ini.save()) << ini.errorString().toStdString();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes, QByteArray("[Custom Output]\r\nStream Format=<G>[\t]<N>[\t]\r\nMotion Token=\x1b"
                                "E\r\nNet Token=a\x7f\r\n[Custom Output 2]\r\nStream Format=[x]\t\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.readString("Custom Output", "Stream Format", ""), tabbed);
    EXPECT_EQ(again.readString("Custom Output", "Motion Token", ""), escape);
    EXPECT_EQ(again.readString("Custom Output", "Net Token", ""), deleted);
    EXPECT_EQ(again.readString("Custom Output 2", "Stream Format", ""), endsInTab) << "only blanks are not significant";
    EXPECT_EQ(again.sectionValues("Custom Output 2"), QStringList{"Stream Format=" + endsInTab});
    // Written again with the same values, the file stays byte for byte.
    EXPECT_TRUE(again.writeString("Custom Output", "Stream Format", tabbed));
    EXPECT_TRUE(again.writeString("Custom Output 2", "Stream Format", endsInTab));
    EXPECT_FALSE(again.isModified());
    EXPECT_EQ(again.toBytes(), bytes);
}

TEST(IniFileWrite, TheSameValueKeepsItsLineByteForByte)
{
    IniFile ini;
    ini.loadFromBytes("[Custom Output]\r\nOK Token= \r\nWeight Digits = 6 \r\n");
    EXPECT_TRUE(ini.writeString("Custom Output", "OK Token", ""));
    EXPECT_TRUE(ini.writeString("Custom Output", "Weight Digits", "6"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[Custom Output]\r\nOK Token= \r\nWeight Digits = 6 \r\n"));
    EXPECT_FALSE(ini.isModified());
    EXPECT_TRUE(ini.writeString("Custom Output", "Weight Digits", "7"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[Custom Output]\r\nOK Token= \r\nWeight Digits =7\r\n"));
}

} // namespace

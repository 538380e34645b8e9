// The simulator's altered-value fault: a download is acknowledged, yet the
// next upload carries the one named field changed.
#include "support/TransferRecords.h"
#include "sim/AlteredValueConsole.h"
#include "sim/PcMode.h"
#include "sim/PtyDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace testrecords;
using namespace kx480;

const QByteArray kClock = "[TAD],14,05,09,12,31,26,\r\n";

QByteArray heldText(const PcModeConfig& c) { return c.heldLines().join("\r\n") + "\r\n"; }

TEST(AlteredValue, DownloadIsKeptWithTheNamedFieldChanged)
{
    struct Case {
        const char* command;
        QByteArray from; // the record as sent
        QByteArray to;   // as the indicator keeps it
    };
    const Case cases[] = {
        // [CFG]'s 19th field is the Com1 baud.
        {"CFG 19 4", "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,3,1,1,2,1,1,3,3,2,2,",
         "[CFG],0,2,1,1,0,0,0,0,\"Barrels\",1.0,1.000,0,1,3,3,1,2,02,4,1,1,2,1,1,3,3,2,2,"},
        {"[cal] 1 6000", "[CAL],5000,1,4,4,1.0000,1,2,", "[CAL],6000,1,4,4,1.0000,1,2,"},
        {"CST 1 <W><U>", "[CST],<A><B><C><G><T>,", "[CST],<W><U>,"},
        // A field the record does not have leaves it alone.
        {"PRN 9 7", "[PRN],1,1,12,1,", "[PRN],1,1,12,1,"},
    };
    for (const Case& c : cases) {
        PcModeConfig config;
        ASSERT_EQ(parseAlteredValue(QString::fromLatin1(c.command), &config.alteredValue), QString())
            << c.command;
        QString why;
        ASSERT_TRUE(config.acceptDownload(kTenRecords + kClock, &why)) << why.toStdString();
        EXPECT_EQ(heldText(config), QByteArray(kTenRecords).replace(c.from, c.to)) << c.command;
    }
}

TEST(AlteredValue, FaultOffKeepsWhatWasSent)
{
    PcModeConfig config;
    QString why;
    ASSERT_TRUE(config.acceptDownload(QByteArray(kTenRecords).replace("[CAL],5000,", "[CAL],6000,") + kClock, &why));
    EXPECT_EQ(heldText(config), QByteArray(kTenRecords).replace("[CAL],5000,", "[CAL],6000,"));
}

TEST(AlteredValue, BadCommandsAreRefused)
{
    for (const char* words : {"CFG 19", "XYZ 1 2", "CFG 0 2", "CFG x 2", "CST 2 <W>", "CFG 19 4,5"}) {
        AlteredValue a;
        EXPECT_FALSE(parseAlteredValue(QString::fromLatin1(words), &a).isEmpty()) << words;
        EXPECT_FALSE(a.active()) << words;
    }
}

TEST(AlteredValue, ConsoleCommandTurnsItOnAndOff)
{
    PtyDriver d;
    EXPECT_TRUE(applyAlteredValueCommand(d, "status").isNull());
    // The value keeps its letter case, as a quoted custom name needs.
    EXPECT_EQ(applyAlteredValueCommand(d, "alter-value CFG 9 \"Kegs\""), "ok: [CFG] field 9 kept as \"\"Kegs\"\"");
    EXPECT_EQ(d.pcMode().alteredValue.value, "\"Kegs\"");
    EXPECT_TRUE(applyAlteredValueCommand(d, "alter-value CFG").startsWith("? "));
    EXPECT_EQ(d.pcMode().alteredValue.value, "\"Kegs\"");
    EXPECT_EQ(applyAlteredValueCommand(d, "alter-value off"), "ok");
    EXPECT_FALSE(d.pcMode().alteredValue.active());
}

} // namespace

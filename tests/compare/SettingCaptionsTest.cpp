// The settings of the editor's own pages, as the pages show them: caption,
// order, and the file's section and key behind each. Typed by hand from the
// pages and the parameter file's keys.
#include "compare/SettingCaptions.h"

#include <gtest/gtest.h>

namespace dalmet {
namespace {

// Turns the caption table of one page into a string per setting and compares the strings with
// lists typed by hand, so that a changed caption, order, section or key shows up as a difference.
// The helper picks the entries of settingCaptions() whose page name matches exactly, and both
// tests go through it. The first test compares whole pages, the second just the leading rows of
// one page.
QStringList rowsOf(const QString& page)
{
    // A page name that matches no entry gives an empty list, so a renamed page fails against its
    // expected rows instead of being passed over.
    QStringList rows;
    // Nothing is sorted here: the rows keep the order of the table, which is what lets the tests
    // check top to bottom.
    for (const SettingCaption& c : settingCaptions())
        if (c.page == page)
            rows << (c.group.isEmpty() ? c.caption : c.group + QStringLiteral(" / ") + c.caption)
                        + QStringLiteral(" = [") + c.section + QStringLiteral("] ") + c.key;
    return rows;
}

TEST(SettingCaptions, EachPageListsItsControlsTopToBottomWithTheirKeys)
{
    // A row reads "group / caption = [section] key", without the first part where an entry has no
    // group. Caption and key are spelled out separately because they can differ: "Auto Tare" is
    // kept under "Auto Tare Mode", "Baud Rate" under "Bus Baud Rate".
    const struct {
        const char* page;
        QStringList rows;
    } pages[] = {
        {"Configuration",
         {
             "Params / Time = [Configuration] Time",
             "Params / Display Rate = [Configuration] Display Rate",
             "Params / Zero Range = [Configuration] Zero Range",
             "Params / Sleep Mode = [Configuration] Sleep Mode",
             "Params / Backlight = [Configuration] Backlight",
             "Params / Time in Seconds = [Configuration] Time In Seconds",
             "Params / Operating Mode = [Configuration] Operating Mode",
             // Two columns of boxes: lb, oz, lb-oz; kg, gm, Custom.
             "Units / lb = [Configuration] lb Units",
             "Units / oz = [Configuration] oz Units",
             "Units / lb-oz = [Configuration] lb-oz Units",
             "Units / kg = [Configuration] kg Units",
             "Units / gm = [Configuration] gm Units",
             "Units / Custom = [Configuration] Custom Units",
             "Custom Units Details / Name = [Configuration] Custom Name",
             "Custom Units Details / Factor = [Configuration] Custom Factor",
             "Custom Units Details / Resolution = [Configuration] Custom Resolution",
             "Com1 / Interface = [Configuration] Com1 Interface",
             "Com1 / Print Mode = [Configuration] Com1 Mode",
             "Com1 / Baud = [Configuration] Com1 Baud",
             "Com1 / Data Bits = [Configuration] Com1 DataBits",
             "Com1 / Parity = [Configuration] Com1 Parity",
             "Com1 / Stop Bits = [Configuration] Com1 StopBits",
             "Com2 / Interface = [Configuration] Com2 Interface",
             "Com2 / Print Mode = [Configuration] Com2 Mode",
             "Com2 / Baud = [Configuration] Com2 Baud",
             "Com2 / Data Bits = [Configuration] Com2 DataBits",
             "Com2 / Parity = [Configuration] Com2 Parity",
             "Com2 / Stop Bits = [Configuration] Com2 StopBits",
         }},
        {"Calibration",
         {
             "Scale Capacity = [Calibration] Scale Capacity",
             "Primary Units = [Calibration] Primary Units",
             "Auto Zero Tracking = [Calibration] Auto Zero Tracking",
             "Motion Band = [Calibration] Motion Band",
             "Division Size = [Calibration] Division Size",
             "Digital Filter = [Calibration] Digital Filter",
             "Auto Tare = [Calibration] Auto Tare Mode",
         }},
        {"FieldBus / 4-20mA",
         {
             "FieldBus / Node Address = [FieldBus] Node Address",
             "FieldBus / Baud Rate = [FieldBus] Bus Baud Rate",
             "FieldBus / Data Type = [FieldBus] Bus Data Type",
             "FieldBus / Endian = [FieldBus] Bus Endian",
             "FieldBus / Network = [FieldBus] Network Type",
             "4-20mA / Enable 4-20mA = [4to20ma] 420 Enabled",
             "4-20mA / Low Weight = [4to20ma] Low Weight",
             "4-20mA / High Weight = [4to20ma] High Weight",
             "4-20mA / Mode = [4to20ma] 420 Mode",
             "Setpoints / Setpoint 1 = [4to20ma] Setpoint1",
             "Setpoints / Setpoint 2 = [4to20ma] Setpoint2",
         }},
    };
    // The lists are compared whole, so one entry too many or two in swapped places fails the page.
    // EXPECT_EQ lets the loop go on to the remaining pages.
    for (const auto& p : pages)
        EXPECT_EQ(rowsOf(QLatin1String(p.page)), p.rows) << p.page;
}

TEST(SettingCaptions, TheTicketPageShowsThePrinterAndPaperAboveTheFieldGrid)
{
    // Groups and sections do not match one to one here: Ticket Size and Margins both read from
    // [Page Size], and Time from [Ticket Format].
    const QStringList top = {
        "Printer = [Ticket] Printer",
        "Printer / Lines/Inch = [Ticket] Lines/Inch",
        "Printer / Char Width = [Ticket] Char Width",
        "Printer / Inhibit = [Ticket] Inhibit",
        "Ticket Size / Height = [Page Size] Height",
        "Ticket Size / Width = [Page Size] Width",
        "Margins / Top = [Page Size] Top Margin",
        "Margins / Left = [Page Size] Left Margin",
        "Margins / Bottom = [Page Size] Bottom Margin",
        "Margins / Right = [Page Size] Right Margin",
        "Time / Visible = [Ticket Format] Time Visible",
    };
    // Only the first 11 rows are compared, so later entries can change freely. On a shorter page
    // mid() returns what there is, and the comparison fails.
    EXPECT_EQ(rowsOf(QStringLiteral("Format Ticket")).mid(0, top.size()), top);
}

} // namespace
} // namespace dalmet

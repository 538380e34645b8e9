// What the designer keeps of a definition read from a file: every byte but
// NUL, a stream format longer than 511 characters until the user agrees to
// cut it, and literals that read back as the grid shows them.
#include "customoutput/Templates.h"
#include "platform/Prompter.h"
#include "platform/ProgramFolder.h"

#include "DesignerFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dalmet;
using namespace dalmet::customoutput;

namespace {

// 302 + 3 + 205 + 3 + 6 = 519 characters: the grid holds the first three
// items (510 characters); "<N>" and "[tail]" are past 511.
const QString kLongLiteral = QLatin1Char('[') + QString(300, QLatin1Char('x')) + QLatin1Char(']');
const QString kSecondLiteral = QLatin1Char('[') + QString(203, QLatin1Char('y')) + QLatin1Char(']');
// After the third item one character of the 511 is left, and "<N>" would bring the total to 513.
// Items are kept whole, so the cut falls before "<N>", and "[tail]" goes with it.
const QString kLong = kLongLiteral + "<G>" + kSecondLiteral + "<N>" + "[tail]";

// Adds scripted answers to the designer fixture, for tests in which a change may ask the user. The
// questions are recorded in prompts.asked, so a test can also prove that nothing was asked.
struct CutFixture : DesignerFixture {
    ScriptedPrompter prompts;
    // The guard holds a pointer to prompts and must stay declared after it: members are built in
    // order and destroyed in reverse, which keeps prompts alive as long as the guard.
    PrompterGuard guard{&prompts};
};

TEST(KeptAsRead, ControlCharactersOtherThanNulStayInTheLists)
{
    DesignerFixture f;
    // The length 12 is needed because the text holds a NUL, where fromLatin1 would otherwise stop:
    // nine characters of "OK Token=", then a, NUL and b. In "\x1bM" the hex escape ends at M,
    // which is no hex digit.
    f.read({QStringLiteral("Motion Token=\x1bM\x7f"), QStringLiteral("Stream Format=<G>[\t]<N>")},
           {QStringLiteral("Start Char Token=7"), QString::fromLatin1("OK Token=a\0b", 12)});
    EXPECT_TRUE(f.designer.TempCom1.contains(QStringLiteral("Motion Token=\x1bM\x7f")));
    EXPECT_TRUE(f.designer.TempCom1.contains(QStringLiteral("Stream Format=<G>[\t]<N>")));
    EXPECT_TRUE(f.designer.TempCom2.contains(QStringLiteral("OK Token=ab"))) << "NUL cannot be saved";
    EXPECT_EQ(f.designer.row(2).value, QStringLiteral("[\t]"));
    EXPECT_EQ(f.designer.builtFormat, QStringLiteral("<G>[\t]<N>"));
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], QStringLiteral("\x1bM\x7f"));
    // Stored after an edit elsewhere, the definition keeps them.
    f.designer.OutputSettingChange();
    f.designer.prepareSave();
    EXPECT_EQ(savedValue(f.designer.TempCom1, "Stream Format"), QByteArray("<G>[\t]<N>"));
    EXPECT_EQ(savedValue(f.designer.TempCom1, "Motion Token"), QByteArray("\x1bM\x7f"));
}

TEST(KeptAsRead, TabPastedIntoALiteralIsKeptAndPreviewedWithoutIt)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>"});
    f.designer.OutputGridSelectCell(ValueColumn, 2);
    ASSERT_TRUE(f.designer.OutputGridSetEditText(ValueColumn, 2, QStringLiteral("a\tb")));
    // Leaving the cell puts the brackets round the typed text; before this move the row holds it
    // bare.
    f.designer.OutputGridSelectCell(ValueColumn, 3);
    EXPECT_EQ(f.designer.row(2).value, QStringLiteral("[a\tb]"));
    EXPECT_EQ(f.designer.builtFormat, QStringLiteral("<G>[a\tb]"));
    EXPECT_EQ(f.designer.preview(), "<G> [ab] ") << "the preview shows no control characters";
    EXPECT_EQ(shownText(f.designer.row(2).value), "[a<HT>b]");
}

TEST(KeptAsRead, OverlongStreamFormatIsStoredAsReadUntilItsOutputIsChanged)
{
    CutFixture f;
    f.read({"Stream Format=" + kLong, "Motion Token=M"});
    ASSERT_EQ(kLong.size(), 519);
    EXPECT_TRUE(f.designer.formatCut());
    EXPECT_EQ(f.designer.cutItems(), QStringList({"<N>", "[tail]"}));
    EXPECT_EQ(f.designer.row(3).value, kSecondLiteral);
    // Row 4 is where "<N>" would have gone. It stays empty although the grid has rows left, since
    // the length and not the number of rows made the cut.
    EXPECT_EQ(f.designer.row(4), StreamRow());
    EXPECT_TRUE(f.prompts.asked.empty()) << "reading asks nothing";

    // An edit on another tab: the save keeps the stream format as read.
    f.designer.controls().tokens[MotionToken] = "X";
    // The assignment above writes straight into the controls and tells the designer nothing, so
    // the test has to report the edit itself.
    f.designer.OutputSettingChange();
    f.designer.prepareSave();
    // The rows hold only the first 510 characters, so the store must not build this line from them
    // while the format is cut; it writes back the text that was read.
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), kLong);
    EXPECT_EQ(value(f.designer.TempCom1, "Motion Token"), "X");
    EXPECT_TRUE(f.prompts.asked.empty());
}

// Picking a type, typing and removing lead to the same question. One answer is scripted for each
// expected question, and the count of questions, 1, then 3, then 4, shows which steps asked.
TEST(KeptAsRead, ChangingAnOverlongOutputAsksFirstAndCancelChangesNothing)
{
    CutFixture f;
    f.read({"Stream Format=" + kLong});
    f.prompts.answers = {PromptAnswer::Cancel};
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    EXPECT_FALSE(f.designer.TypeClicked(GridMenu::Type, 11)); // "Gross Weight"
    ASSERT_EQ(f.prompts.asked.size(), 1u);
    const PromptRequest& q = f.prompts.asked[0];
    EXPECT_EQ(q.buttons, PromptButtons::OkCancel);
    EXPECT_TRUE(q.text.contains("COM1")) << q.text.toStdString();
    // The question gives the length as read, the number of items that would be lost and their text
    // joined with blanks, so the user sees what agreeing costs.
    EXPECT_TRUE(q.text.contains("519")) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains("2 item(s)")) << q.text.toStdString();
    EXPECT_TRUE(q.text.contains("<N> [tail]")) << q.text.toStdString();
    EXPECT_EQ(f.designer.row(1).value, kLongLiteral);
    EXPECT_TRUE(f.designer.formatCut());
    // A cancelled change must leave nothing behind: even with an edit reported, the store still
    // writes the 519 characters and not the rows.
    f.designer.OutputSettingChange();
    f.designer.prepareSave();
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), kLong);

    // Typing and removing ask too.
    f.prompts.answers = {PromptAnswer::Cancel, PromptAnswer::Cancel};
    // Row 4 is empty on the grid, yet typing there asks too, since an agreed edit makes the rows
    // the source of the format.
    f.designer.OutputGridSelectCell(ValueColumn, 4);
    EXPECT_FALSE(f.designer.OutputGridSetEditText(ValueColumn, 4, "a"));
    f.designer.OutputGridSelectCell(DataTypeColumn, 2);
    // The last entry of the type menu is "<< Remove >>", index 18 of 19.
    EXPECT_FALSE(f.designer.TypeClicked(GridMenu::Type, int(typeMenu().size()) - 1));
    EXPECT_EQ(f.prompts.asked.size(), 3u);
    EXPECT_EQ(f.designer.row(2).value, "<G>");

    // Agreed once, the output is cut and asks no more.
    f.prompts.answers = {PromptAnswer::Ok};
    f.designer.OutputGridSelectCell(DataTypeColumn, 2);
    EXPECT_TRUE(f.designer.TypeClicked(GridMenu::Type, 12)); // "Tare Weight"
    EXPECT_FALSE(f.designer.formatCut());
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    // The format is no longer cut, so replacing the long literal in row 1 brings no further
    // question: 1 + 2 + 1 = 4.
    EXPECT_TRUE(f.designer.TypeClicked(GridMenu::Type, 11));
    EXPECT_EQ(f.prompts.asked.size(), 4u);
    f.designer.prepareSave();
    // Now built from the rows: "<G>" replaced the long literal, "<T>" the old "<G>", and the third
    // row is unchanged. "<N>" and "[tail]" do not come back, though the 211 characters would leave
    // room for them.
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), "<G><T>" + kSecondLiteral);
}

TEST(KeptAsRead, TemplateOnAnOverlongOutputAsksFirst)
{
    CutFixture f;
    f.read({"Stream Format=" + kLong});
    f.prompts.answers = {PromptAnswer::Cancel};
    // The first click picks a template by its tag, the second confirms it. The question about the
    // cut comes on the confirmation, so its Cancel can still stop a template the user has
    // confirmed.
    f.designer.DefaultStringClick(kPlcTag);
    f.designer.VerifyDefault_ButtonClick(true);
    EXPECT_EQ(f.prompts.asked.size(), 1u);
    EXPECT_EQ(f.designer.row(1).value, kLongLiteral) << "cancelled: no template";
    EXPECT_FALSE(f.host.modified);

    f.prompts.answers = {PromptAnswer::Ok};
    // Picked again, because a confirmation without a choice applies the maker's template.
    f.designer.DefaultStringClick(kPlcTag);
    f.designer.VerifyDefault_ButtonClick(true);
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), "<W>");
}

// A grid of 64 rows can lose more than length. Too many items, characters outside items, unknown
// letters and wrong closers also set formatCut, keep the text as read and ask before a change.
TEST(KeptAsRead, WhatTheGridCannotShowIsKeptUntilTheUserAgreesToDropIt)
{
    struct Case {
        const char* name;
        QString format;
        const char* named;   // what the question names
        QString afterOk;     // stored once the user agreed and row 1 became Tare Weight
    };
    // 64 times "<G>", then six "<N>": 210 characters, well within 511, so only the row limit cuts
    // this text.
    QString seventy;
    for (int i = 0; i < 70; ++i)
        seventy += i < 64 ? QStringLiteral("<G>") : QStringLiteral("<N>");
    // In afterOk row 1 has become "<T>" and the other rows are built as they stand. Stray
    // characters have no row and vanish. "<Q>" takes row 1 as an empty row, so "<T>" fills it and
    // "<G>" stays in row 2. "<G)" is shown as "<G>" but would be saved as different text, so it
    // counts as a loss.
    const Case cases[] = {
        {"70 items", seventy, "6 item(s) after the 64th", "<T>" + QString(QStringLiteral("<G>")).repeated(63)},
        {"stray characters", "ab<G>c", "3 character(s) outside any item: abc", "<T>"},
        {"an unknown letter", "<Q><G>", "1 item(s) the grid cannot show", "<T><G>"},
        {"a wrong closer", "<G)<N>", "<G)", "<T><N>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CutFixture f;
        f.read({"Stream Format=" + c.format, "Motion Token=M"});
        EXPECT_TRUE(f.designer.formatCut());
        EXPECT_TRUE(f.prompts.asked.empty()) << "reading asks nothing";

        // An edit on another tab keeps the stream format as read.
        f.designer.controls().tokens[MotionToken] = "X";
        f.designer.OutputSettingChange();
        f.designer.prepareSave();
        EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), c.format);
        EXPECT_TRUE(f.prompts.asked.empty());

        // A change in the grid asks first; Cancel changes nothing.
        f.prompts.answers = {PromptAnswer::Cancel};
        f.designer.OutputGridSelectCell(DataTypeColumn, 1);
        EXPECT_FALSE(f.designer.TypeClicked(GridMenu::Type, 12)); // "Tare Weight"
        ASSERT_EQ(f.prompts.asked.size(), 1u);
        EXPECT_EQ(f.prompts.asked[0].buttons, PromptButtons::OkCancel);
        EXPECT_TRUE(f.prompts.asked[0].text.contains("COM1")) << f.prompts.asked[0].text.toStdString();
        EXPECT_TRUE(f.prompts.asked[0].text.contains(QLatin1String(c.named))) << f.prompts.asked[0].text.toStdString();
        f.designer.prepareSave();
        EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), c.format);

        f.prompts.answers = {PromptAnswer::Ok};
        // Row 1 is still selected after the cancelled try, so the click needs no new selection.
        EXPECT_TRUE(f.designer.TypeClicked(GridMenu::Type, 12));
        EXPECT_FALSE(f.designer.formatCut());
        f.designer.prepareSave();
        EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), c.afterOk);
    }
}

TEST(KeptAsRead, SwitchingAwayFromAnOverlongOutputKeepsItWhole)
{
    CutFixture f;
    f.designer.setCustomOutputs(2);
    f.read({"Stream Format=" + kLong}, {"Stream Format=<N>"});
    // The reported edit makes the switch store COM1 on the way out, which is where a cut format
    // could be lost.
    f.designer.OutputSettingChange();
    ASSERT_TRUE(f.designer.ComBoxClick(1));
    EXPECT_EQ(value(f.designer.TempCom1, "Stream Format"), kLong);
    // formatCut speaks of the output on show, so it turns false on COM2 and true again once COM1
    // is loaded back from its list.
    EXPECT_FALSE(f.designer.formatCut()) << "COM2 is short";
    ASSERT_TRUE(f.designer.ComBoxClick(0));
    EXPECT_TRUE(f.designer.formatCut());
    EXPECT_TRUE(f.prompts.asked.empty());
}

TEST(KeptAsRead, BracketInsideALiteralIsRefused)
{
    enum Why { Kept, Closing, Opening };
    struct Case {
        const char* typed;
        Why why;
    };
    // A leading "[" is the literal's own, and a "]" is taken only as the last character of text
    // that begins with one. Another "]" would end the literal early on the next read: "[k]g]"
    // would come back as "[k]" and stray characters. So "kg]" is refused though "[kg]" is kept,
    // and "a[b" and "[a[b]" fail on the inner "[".
    const Case cases[] = {
        {"kg]x", Closing}, {"]", Closing}, {"[k]g]", Closing}, {"[kg]x", Closing}, {"kg]", Closing},
        {"[kg]", Kept},    {"kg", Kept},   {"a[b", Opening},   {"[", Kept},        {"[]", Kept},
        {"[a[b]", Opening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DesignerFixture f;
        f.read({"Stream Format=<G>"});
        QSignalSpy refused(&f.designer, &CustomOutputDesigner::refused);
        f.designer.OutputGridSelectCell(ValueColumn, 2);
        EXPECT_EQ(f.designer.OutputGridSetEditText(ValueColumn, 2, QLatin1String(c.typed)), c.why == Kept);
        EXPECT_EQ(refused.size(), c.why == Kept ? 0 : 1);
        if (c.why != Kept) {
            EXPECT_EQ(f.designer.row(2), StreamRow());
            // value() gives an empty QVariant when nothing was signalled, so a missing refusal
            // shows as a failed comparison and not as an index out of range.
            EXPECT_EQ(refused.value(0).value(0).toString(), c.why == Opening ? kOpenBracketMessage : kBracketMessage);
        }
        f.designer.OutputGridSelectCell(ValueColumn, 3);
        // What the grid shows reads back from the built format unchanged
        // (a lone "[" is closed when the cell is left).
        const QString item = rowItemText(f.designer.row(2));
        if (item.startsWith(QLatin1Char('[')) && item.endsWith(QLatin1Char(']'))) {
            const StreamRows back = parseStreamFormat(f.designer.builtFormat);
            // back counts from 0, so back[1] is row 2. The row after it must be empty, since a
            // literal that ended early could leave a further item behind.
            EXPECT_EQ(back[1].value, item);
            EXPECT_EQ(back[2], StreamRow());
        }
    }
}

TEST(KeptAsRead, MovingAlongARowOrAColumnOutOfALiteralBracketsIt)
{
    struct Case {
        const char* name;
        int from;           // the row typed into (Value column)
        int column, row;    // the cell moved to
    };
    // A step to the cell beside it in the same row counts as leaving the literal, just as a move
    // to another row does.
    const Case cases[] = {{"down the Value column", 2, ValueColumn, 3},
                          {"up the Value column", 2, ValueColumn, 1},
                          {"left along the row", 2, DataTypeColumn, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesignerFixture f;
        f.read({"Stream Format=<G>"});
        f.designer.OutputGridSelectCell(ValueColumn, c.from);
        f.designer.OutputGridSetEditText(ValueColumn, c.from, "abc");
        EXPECT_EQ(f.designer.row(c.from).value, "abc");
        f.designer.OutputGridSelectCell(c.column, c.row);
        EXPECT_EQ(f.designer.row(c.from).value, "[abc]");
        EXPECT_EQ(f.designer.builtFormat, "<G>[abc]");
    }
}

TEST(KeptAsRead, ScratchFileThatIsAFolderDoesNotStopASwitch)
{
    DesignerFixture f;
    f.designer.setCustomOutputs(2);
    f.read({"Stream Format=<G>", "Motion Token=M"}, {"Stream Format=<N>", "Motion Token=m"});
    QFile::remove(programFile("Custom.Tmp")); // the read above wrote it
    // A folder of this name makes opening the scratch file for writing fail. The file has to be
    // removed first, since mkpath cannot make a folder where a file stands.
    ASSERT_TRUE(QDir().mkpath(programFile("Custom.Tmp")));
    f.designer.controls().tokens[MotionToken] = "X1";
    f.designer.OutputSettingChange();
    EXPECT_FALSE(f.designer.LoadCustomOutput(1)) << "the failed scratch file is reported";
    EXPECT_EQ(value(f.designer.TempCom1, "Motion Token"), "X1") << "COM1 stored before the switch";
    EXPECT_EQ(f.designer.currentOutput(), 1);
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "m") << "COM2 loaded all the same";
    // LoadCustomOutput is called directly here, so the test refreshes the grid itself before it
    // looks at the built format.
    f.designer.RefreshStreamGrid();
    EXPECT_EQ(f.designer.builtFormat, "<N>");
    ASSERT_TRUE(f.designer.ComBoxClick(0));
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "X1");
    // Reading writes a scratch file of this name, so the folder must not stay behind for other
    // tests.
    QDir(programFile("Custom.Tmp")).removeRecursively();
}

TEST(KeptAsRead, BlankFixedDecimalsIsSavedAsZero)
{
    for (const char* typed : {" ", "", "  "}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        // Starts from 2, so a saved 0 can come only from the blank box and not from a value left
        // as it was.
        QStringList lines{"Fixed Decimal Places=2"};
        OutputControls c = loadControls(lines);
        c.fixedDecimals = QLatin1String(typed);
        storeControls(lines, c, "<G>");
        EXPECT_EQ(savedValue(lines, "Fixed Decimal Places"), QByteArray("0"));
        EXPECT_FALSE(lines.contains("Fixed Decimal Places= "));
    }
}

TEST(KeptAsRead, HighBytesAreTypedShownAndPreviewedAsTheBoxesShowThem)
{
    // One character in three forms: as typed, as the byte code stored in the definition, and as
    // the caption shows it. The euro sign is typed as U+20AC, stored as 128 and shown as U+20AC
    // again.
    struct Case {
        char16_t typed;
        int code;
        char16_t shown;
    };
    // 0x80 to 0x9f as the single-byte code page shows them; above, Latin-1.
    const Case cases[] = {{0x20AC, 128, 0x20AC}, {0x0178, 159, 0x0178}, {0x0153, 156, 0x0153},
                          {0x00A0, 160, 0x00A0}, {0x00E9, 233, 0x00E9}, {0x00FF, 255, 0x00FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DesignerFixture f;
        f.read({"Start Token=6", "Start Char Token=2", "Stream Format=<G>"});
        f.designer.Char_TextClick(Wrapper::Start);
        f.designer.CharEntryClick();
        EXPECT_TRUE(f.designer.CharEditChange(QString(QChar(c.typed))));
        EXPECT_EQ(f.designer.controls().code[1], c.code);
        const QString caption = QStringLiteral("[") + QChar(c.shown) + QStringLiteral("]");
        EXPECT_EQ(f.designer.controls().boxCaption[1], caption);
        EXPECT_EQ(charCaption(c.code), caption) << "the box after a load shows the same";
        f.designer.prepareSave();
        EXPECT_EQ(value(f.designer.TempCom1, "Start Char Token"), QString::number(c.code));

        // The same byte in a literal: shown and previewed as the box shows it.
        const QString literal = QStringLiteral("[") + QChar(char16_t(c.code)) + QStringLiteral("]");
        // The literal carries the byte's own number, U+0080 for 128, and not the euro sign;
        // shownText and the preview turn it into what the box shows.
        f.designer.OutputGridSelectCell(ValueColumn, 2);
        ASSERT_TRUE(f.designer.OutputGridSetEditText(ValueColumn, 2, literal));
        EXPECT_EQ(shownText(f.designer.row(2).value), caption);
        EXPECT_EQ(f.designer.preview(), "<G> " + caption + " ");
    }
    // A character no single byte stands for keeps the box as it was.
    DesignerFixture f;
    f.read({"Start Token=6", "Start Char Token=65"});
    f.designer.Char_TextClick(Wrapper::Start);
    f.designer.CharEntryClick();
    // U+0100 is past Latin-1 and has no place in the code page, so the edit is refused and 65,
    // "A", stays. Cutting it to its low byte would have given 0.
    EXPECT_FALSE(f.designer.CharEditChange(QString(QChar(0x0100))));
    EXPECT_EQ(f.designer.controls().code[1], 65);
}

} // namespace

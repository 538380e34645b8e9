// The designer without widgets: reading both outputs, switching between
// them, the grid's editing rules and the character boxes.
#include "platform/ProgramFolder.h"

#include "DesignerFixture.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace dalmet::customoutput;

namespace {

// Drives a CustomOutputDesigner against a scripted host and checks its rows, built format,
// controls, line lists and the host's modified flag after each step. Lines go in through the
// fixture's read, and the tests then make the calls a form would make. Order matters: a cell is
// selected before it is typed into or given a menu entry, a box or token is made active before a
// character is chosen, and edited controls are reported before a switch or a save. Since read ends
// by clearing the modified flag, a flag found set comes from the test's own steps.
TEST(Definitions, ReadLoadsComOneAndWritesTheScratchFile)
{
    DesignerFixture f;
    f.read({"Stream Format=<W>[ kg]", "Start Token=5", "OK Token="});
    EXPECT_EQ(f.designer.currentOutput(), 0);
    EXPECT_EQ(f.designer.TempCom2, f.designer.TempCom1) << "COM2 copies COM1 when its section is missing";
    // Grid rows count from 1, while the rows parseStreamFormat returns count from 0. "<W>[ kg]"
    // fills two of them, a field and a literal.
    EXPECT_EQ(f.designer.row(1).dataType, "Displayed Weight");
    EXPECT_EQ(f.designer.row(2).value, "[ kg]");
    EXPECT_EQ(f.designer.builtFormat, "<W>[ kg]");
    // No Start Char Token line was given, so this code comes from entry 5 of the Start list
    // itself.
    EXPECT_EQ(f.designer.controls().code[1], 153);
    EXPECT_FALSE(f.host.modified);
    EXPECT_TRUE(f.designer.TempCom1.contains("OK Token=")) << "a line with an empty value stays in the list";

    // The read alone has written this file; no save was called. It is opened without
    // QIODevice::Text, so the CR LF line ends are compared as they are on disk.
    QFile scratch(dalmet::programFile("Custom.Tmp"));
    ASSERT_TRUE(scratch.open(QIODevice::ReadOnly));
    EXPECT_EQ(scratch.readAll(), "Stream Format=<W>[ kg]\r\nStart Token=5\r\nOK Token=\r\n");
}

TEST(Definitions, ControlCharactersReadFromAFileAreKept)
{
    // A tab or an ESC read from a file is data: dropping it would change the
    // file on the next save.
    DesignerFixture f;
    // A hex escape takes in as many hex digits as follow it. M is not one, so the token is the
    // three characters 0x02, M and 0x7F.
    f.read({QStringLiteral("Motion Token=\x02M\x7f"), QStringLiteral("Stream Format=<G>\t[ kg]")},
           {QStringLiteral("Start Char Token=7\x01")});
    EXPECT_TRUE(f.designer.TempCom1.contains(QStringLiteral("Motion Token=\x02M\x7f")));
    EXPECT_TRUE(f.designer.TempCom1.contains(QStringLiteral("Stream Format=<G>\t[ kg]")));
    EXPECT_TRUE(f.designer.TempCom2.contains(QStringLiteral("Start Char Token=7\x01")));
}

TEST(Definitions, SwitchingKeepsEachOutputsEditsAndOneSaveWritesBoth)
{
    DesignerFixture f;
    // With a single custom output ComBoxClick(1) is refused, so the second one has to be allowed
    // before the switch.
    f.designer.setCustomOutputs(2);
    f.read({"Stream Format=<G>", "Motion Token=M"}, {"Stream Format=<N>", "Motion Token=m"});
    // Both outputs are shown through the same controls object. A switch must store it into the old
    // output's lines before loading the new ones, or X1 would be overwritten by m.
    f.designer.controls().tokens[MotionToken] = "X1";
    f.designer.OutputSettingChange();
    ASSERT_TRUE(f.designer.ComBoxClick(1));
    EXPECT_EQ(value(f.designer.TempCom1, "Motion Token"), "X1") << "COM1 stored before the switch";
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "m");
    EXPECT_EQ(f.designer.builtFormat, "<N>");
    EXPECT_TRUE(f.host.modified) << "the flag keeps its value over a switch";

    f.designer.controls().tokens[MotionToken] = "X2";
    f.designer.OutputSettingChange();
    ASSERT_TRUE(f.designer.ComBoxClick(0));
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "X1");
    EXPECT_EQ(f.designer.builtFormat, "<G>");
    // COM1 is shown again at this point. X2 reached TempCom2 with the switch back, so a save from
    // either side writes both outputs.
    f.designer.prepareSave();
    const QByteArray saved = savedSections(f.designer.TempCom1, f.designer.TempCom2);
    // Matching the section header together with its first line would expose outputs that were
    // written the wrong way round.
    EXPECT_TRUE(saved.contains("[Custom Output]\nStream Format=<G>\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("[Custom Output 2]\nStream Format=<N>\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("Motion Token=X1\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("Motion Token=X2\n")) << saved.constData();
}

TEST(Definitions, SwitchWithoutChangesStoresNothingAndKeepsTheFlagClear)
{
    DesignerFixture f;
    f.designer.setCustomOutputs(2);
    // These lines would not come through a store unchanged, since it appends keys such as
    // "Checksum=0". Finding the same list after the switch proves that nothing was stored.
    const QStringList com1{"Stream Format=<X><G>", "Include Polarity=2"};
    f.read(com1, {"Stream Format=<N>"});
    ASSERT_TRUE(f.designer.ComBoxClick(1));
    EXPECT_EQ(f.designer.TempCom1, com1);
    EXPECT_FALSE(f.host.modified);
}

TEST(Definitions, ChoosingTheOutputAlreadyEditedKeepsItsEdits)
{
    DesignerFixture f;
    f.designer.setCustomOutputs(2);
    f.read({"Motion Token=M"});
    f.designer.controls().tokens[MotionToken] = "X1";
    f.designer.OutputSettingChange();
    // False means that no switch took place. Loading COM1 again from the lines as read would bring
    // back M.
    EXPECT_FALSE(f.designer.ComBoxClick(0));
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "X1");
}

TEST(Definitions, WithOneCustomOutputOnlyComOneIsEdited)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>"}, {"Stream Format=<N>"});
    // The second section was read, but the number of custom outputs is still at its starting
    // value, so the selector cannot reach it.
    EXPECT_FALSE(f.designer.ComBoxClick(1));
    EXPECT_EQ(f.designer.currentOutput(), 0);
    EXPECT_EQ(f.designer.builtFormat, "<G>");
}

TEST(Definitions, SelectorIgnoredWhileLoading)
{
    DesignerFixture f;
    f.designer.setCustomOutputs(2);
    f.read({"Stream Format=<G>"}, {"Stream Format=<N>"});
    // The fixture's read ends with loading switched off, so it is set again here. Two outputs are
    // allowed, which leaves loading as the one reason to refuse.
    f.host.loading = true;
    EXPECT_FALSE(f.designer.ComBoxClick(1));
    EXPECT_EQ(f.designer.currentOutput(), 0);
}

TEST(Definitions, ReadSetsTheSelectorBackToComOne)
{
    DesignerFixture f;
    f.designer.setCustomOutputs(2);
    f.read({"Stream Format=<G>"}, {"Stream Format=<N>"});
    f.designer.ComBoxClick(1);
    // Created after the first switch, so it counts just what the second read sends. Without that
    // signal a selector would still show COM2 while COM1 is being edited.
    QSignalSpy selected(&f.designer, &CustomOutputDesigner::outputSelected);
    f.read({"Stream Format=<T>"});
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 0);
    EXPECT_EQ(f.designer.currentOutput(), 0);
    EXPECT_EQ(f.designer.builtFormat, "<T>");
}

// ---- the grid ----

TEST(Grid, TypingIntoAnEmptyRowMakesAText)
{
    DesignerFixture f;
    f.read({"Stream Format=<G><T>"});
    EXPECT_TRUE(f.designer.OutputGridSelectCell(ValueColumn, 4));
    EXPECT_TRUE(f.designer.OutputGridSetEditText(ValueColumn, 4, "lb"));
    EXPECT_EQ(f.designer.row(4).dataType, "Text");
    // The cell holds the bare text while it is being edited; only the built format already has the
    // brackets.
    EXPECT_EQ(f.designer.row(4).value, "lb");
    // Row 3 is empty and adds nothing: the format joins the filled rows from top to bottom without
    // a gap.
    EXPECT_EQ(f.designer.builtFormat, "<G><T>[lb]");
    // With no Delimited line the setting is 0, and the preview puts a blank after each item, the
    // last one included.
    EXPECT_EQ(f.designer.preview(), "<G> <T> [lb] ");
    EXPECT_TRUE(f.host.modified);
    // Leaving the cell puts the brackets into it.
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    EXPECT_EQ(f.designer.row(4).value, "[lb]");
    EXPECT_EQ(f.designer.builtFormat, "<G><T>[lb]");
}

TEST(Grid, OpeningBracketOnlyFirstAndALiteralLeftOpenIsClosed)
{
    // Each value is typed key by key at the end of the cell, as the grid's
    // editor sends it; a refused key leaves the cell as it was. Then Net
    // Weight is picked for the next row and the built format is read back.
    struct Case {
        const char* typed;
        const char* cell;    // the literal's cell once it is left
        const char* format;  // the built stream format
        int refusals;
    };
    // Take "k[g": k is accepted, "k[" is refused and leaves k, then "kg" is accepted, which makes
    // one refusal and the literal [kg]. In "[k[g" the first bracket opens the literal and only the
    // second is refused.
    const Case cases[] = {
        {"[kg", "[kg]", "[kg]<N>", 0},
        {"a[b", "[ab]", "[ab]<N>", 1},
        {"k[g", "[kg]", "[kg]<N>", 1},
        {"[k[g", "[kg]", "[kg]<N>", 1},
        {"[", "[]", "[]<N>", 0},
    };
    const int netWeight = 13; // "Net Weight" in the full menu
    // Menu entries are chosen by position, so a reordered menu stops the test here instead of
    // picking some other field below.
    ASSERT_EQ(typeMenu()[netWeight].caption, "Net Weight");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DesignerFixture f;
        f.read({});
        QSignalSpy refused(&f.designer, &CustomOutputDesigner::refused);
        f.designer.OutputGridSelectCell(ValueColumn, 1);
        QString cell;
        // Each call passes the whole text of the cell, not just the new key. The local copy grows
        // only when the designer accepts it, as the cell on screen would.
        for (const char key : std::string(c.typed))
            if (f.designer.OutputGridSetEditText(ValueColumn, 1, cell + QLatin1Char(key)))
                cell += QLatin1Char(key);
        EXPECT_EQ(refused.size(), c.refusals);
        for (const QList<QVariant>& why : refused)
            EXPECT_EQ(why.value(0).toString(), kOpenBracketMessage);
        // Moving to another cell is what closes the literal in row 1, so it has to come before the
        // checks on that row.
        f.designer.OutputGridSelectCell(DataTypeColumn, 2);
        ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Type, netWeight));
        EXPECT_EQ(f.designer.row(1), (StreamRow{"Text", c.cell}));
        EXPECT_EQ(f.designer.row(2), (StreamRow{"Net Weight", "<N>"}));
        EXPECT_EQ(f.designer.builtFormat, c.format);
        // Reading the format back shows that the literal ends where it should: left open, it could
        // take in the <N> behind it.
        const StreamRows back = parseStreamFormat(f.designer.builtFormat);
        EXPECT_EQ(back[0], (StreamRow{"Text", c.cell}));
        EXPECT_EQ(back[1], (StreamRow{"Net Weight", "<N>"}));
        EXPECT_EQ(back[2], StreamRow());
    }
}

TEST(Grid, OpeningBracketReadInsideALiteralStaysEditable)
{
    // "[a[b]" sends "a[b": the "[" inside is the file's, not a typing slip.
    DesignerFixture f;
    f.read({"Stream Format=[a[b]<N>"});
    f.designer.OutputGridSelectCell(ValueColumn, 1);
    // The first text only adds c and is accepted, although the file's "[" is still inside. The
    // second adds a new "[" and is refused, so the format stays at the first edit.
    EXPECT_TRUE(f.designer.OutputGridSetEditText(ValueColumn, 1, "[a[bc]"));
    EXPECT_FALSE(f.designer.OutputGridSetEditText(ValueColumn, 1, "[a[b[c]"));
    EXPECT_EQ(f.designer.builtFormat, "[a[bc]<N>");
}

TEST(Grid, OnlyLiteralsAndEmptyRowsAreTyped)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>[x]"});
    // The result says whether the selected cell can be typed into. The data type column cannot,
    // even on an empty row.
    EXPECT_FALSE(f.designer.OutputGridSelectCell(ValueColumn, 1)) << "a field item comes from the menus";
    EXPECT_TRUE(f.designer.OutputGridSelectCell(ValueColumn, 2));
    EXPECT_TRUE(f.designer.OutputGridSelectCell(ValueColumn, 3));
    EXPECT_FALSE(f.designer.OutputGridSelectCell(DataTypeColumn, 3));
}

TEST(Grid, MenuFollowsComOnePrintMode)
{
    DesignerFixture f;
    f.read({"Stream Format=<A>"});
    f.designer.OutputGridSelectCell(ValueColumn, 1);
    EXPECT_EQ(f.designer.OutputGridClick(), GridMenu::None);
    EXPECT_TRUE(f.host.modified) << "any click counts";
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    EXPECT_EQ(f.designer.OutputGridClick(), GridMenu::Type);
    // The print mode is asked of the host at each click, so changing it between two clicks is
    // enough to get the other menu.
    f.host.printMode1 = 2; // "Automatic"
    EXPECT_EQ(f.designer.OutputGridClick(), GridMenu::Auto);
    EXPECT_EQ(f.designer.row(1).dataType, "Status Code A") << "rows with status bytes stay";
}

TEST(Grid, FieldEntriesWriteTheirCaptionAndValue)
{
    DesignerFixture f;
    f.read({"Stream Format=<G>"});
    f.designer.OutputGridSelectCell(DataTypeColumn, 5);
    // An entry number has a meaning only together with its menu, so both are passed. Rows 2 to 4
    // stay empty and leave no gap in the format.
    ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Type, 4)); // "Status Byte A"
    EXPECT_EQ(f.designer.row(5).dataType, "Status Byte A");
    EXPECT_EQ(f.designer.row(5).value, "<A>");
    EXPECT_EQ(f.designer.builtFormat, "<G><A>");
    ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Auto, 1)); // "Time"
    EXPECT_EQ(f.designer.row(5).value, "<t>");
    // The Text entry of the full menu keeps the value, which becomes a literal.
    ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Type, 0));
    EXPECT_EQ(f.designer.row(5).dataType, "Text");
    EXPECT_EQ(f.designer.builtFormat, "<G>[<t>]");
}

TEST(Grid, AutoTextTurnsTheRowIntoALiteralAtOnce)
{
    DesignerFixture f;
    f.host.printMode1 = 2;
    f.read({"Stream Format=<G>"});
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    // The row keeps its value <G> but is now a literal, so the format puts brackets round it. The
    // selection moves to the value column, where the text can then be typed.
    ASSERT_TRUE(f.designer.TextClicked());
    EXPECT_EQ(f.designer.selectedColumn(), ValueColumn);
    EXPECT_EQ(f.designer.row(1).dataType, "Text");
    EXPECT_EQ(f.designer.builtFormat, "[<G>]") << "the saved format says what the grid shows";
}

TEST(Grid, RemoveRowOneOfAFullGrid)
{
    DesignerFixture f;
    QString text;
    // The 18 letters repeat over the 64 rows, so neighbouring rows differ and a shift by one is
    // visible.
    const QString letters = QStringLiteral("ABCDEGTNWUMStdpaIL");
    for (int i = 0; i < 64; ++i)
        text += QStringLiteral("<%1>").arg(letters[i % letters.size()]);
    f.read({"Stream Format=" + text});
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Type, 18)); // "<< Remove >>"
    EXPECT_EQ(f.designer.row(1).value, "<B>");
    // Row n was read with letter (n - 1) % 18. After the removal row 63 holds what row 64 had: 63
    // % 18 is 9, the letter U.
    EXPECT_EQ(f.designer.row(63).value, QStringLiteral("<%1>").arg(letters[63 % letters.size()]));
    // No row follows the last one to move up into it, so it has to be emptied; otherwise <U> would
    // be there twice.
    EXPECT_EQ(f.designer.row(64), StreamRow());
    // Each item is three characters long, so losing row 1 equals cutting three characters from the
    // front.
    EXPECT_EQ(f.designer.builtFormat, text.mid(3));
}

TEST(Grid, RemoveFromTheShortMenuIsItsLastEntry)
{
    DesignerFixture f;
    f.read({"Stream Format=<G><T>"});
    f.designer.OutputGridSelectCell(DataTypeColumn, 1);
    // Entry 13 removes a row in this menu but is Net Weight in the full one, where removing is
    // entry 18.
    ASSERT_TRUE(f.designer.TypeClicked(GridMenu::Auto, 13));
    EXPECT_EQ(f.designer.builtFormat, "<T>");
}

TEST(Grid, RefusesToGrowPastFiveHundredElevenCharacters)
{
    DesignerFixture f;
    // The literal leaves room for exactly one three-character field: 508 + 3 = 511 is still
    // accepted.
    const QString literal = QLatin1Char('[') + QString(506, QLatin1Char('x')) + QLatin1Char(']'); // 508
    f.read({"Stream Format=" + literal});
    QSignalSpy refused(&f.designer, &CustomOutputDesigner::refused);
    f.designer.OutputGridSelectCell(DataTypeColumn, 2);
    EXPECT_TRUE(f.designer.TypeClicked(GridMenu::Type, 11)); // "<G>": 511 characters
    f.designer.OutputGridSelectCell(DataTypeColumn, 3);
    EXPECT_FALSE(f.designer.TypeClicked(GridMenu::Type, 12)); // "<T>" would make 514
    EXPECT_EQ(f.designer.row(3), StreamRow());
    f.designer.OutputGridSelectCell(ValueColumn, 3);
    // A single letter is refused as well, because it would enter the format with its brackets as
    // [a]. Each refusal sends one signal and leaves the format as it was.
    EXPECT_FALSE(f.designer.OutputGridSetEditText(ValueColumn, 3, "a"));
    EXPECT_EQ(refused.size(), 2);
    EXPECT_EQ(f.designer.builtFormat.size(), 511);
}

TEST(Grid, DelimitedChangesOnlyThePreview)
{
    DesignerFixture f;
    f.read({"Stream Format=<A><B>"});
    f.designer.controls().delimited = 1;
    // The control was set directly, so the designer has to be told of it, as a click on the list
    // would do.
    f.designer.DelimitedClick();
    EXPECT_EQ(f.designer.preview(), "<A>, <B>, ");
    EXPECT_EQ(f.designer.builtFormat, "<A><B>");
}

// ---- wrappers and tokens ----

TEST(CharBoxes, MenuEntrySetsTheCodeAndTheCaption)
{
    DesignerFixture f;
    f.read({"Poll Token=5", "Poll Char Token=13"});
    f.designer.Char_TextClick(Wrapper::Poll);
    f.designer.PopupItemClick(5); // "<ENQ>"
    EXPECT_EQ(f.designer.controls().boxCaption[0], "ENQ");
    EXPECT_EQ(f.designer.controls().code[0], 5);
    EXPECT_TRUE(f.host.modified);
    f.designer.prepareSave();
    EXPECT_EQ(value(f.designer.TempCom1, "Poll Char Token"), "5");
    // The box is still active after the first choice and even after prepareSave, so a second entry
    // replaces the first without another click on the box.
    f.designer.PopupItemClick(32); // "<SP>"
    EXPECT_EQ(f.designer.controls().boxCaption[0], "SP");
    EXPECT_EQ(f.designer.controls().code[0], 32);
}

TEST(CharBoxes, EntryThenATypedCharacter)
{
    DesignerFixture f;
    f.read({"Start Token=6", "Start Char Token=2"});
    f.designer.Char_TextClick(Wrapper::Start);
    // The action depends on what is active: a box asks for a typed character, a token edit gets
    // the focus back, and with neither there is nothing to do.
    EXPECT_EQ(f.designer.CharEntryClick(), CharEntryAction::TypeIntoBox);
    EXPECT_FALSE(f.designer.CharEditChange("")) << "nothing typed yet: CharEdit stays";
    EXPECT_TRUE(f.designer.CharEditChange("A"));
    EXPECT_EQ(f.designer.controls().boxCaption[1], "[A]");
    EXPECT_EQ(f.designer.controls().code[1], 65);
    EXPECT_TRUE(f.host.modified);
    // Leaving the edit also ends the active box, so the box must be clicked again before another
    // character can go into it.
    f.designer.CharEditExit();
    EXPECT_FALSE(f.designer.activeBox());

    f.designer.Char_TextClick(Wrapper::Start);
    f.designer.CharEntryClick();
    EXPECT_TRUE(f.designer.CharEditChange(" "));
    // A typed blank is shown as "<SP>", whereas the menu entry for the same code 32 shows "SP".
    EXPECT_EQ(f.designer.controls().boxCaption[1], "<SP>");
    EXPECT_EQ(f.designer.controls().code[1], 32);
}

TEST(CharBoxes, TokenEditTakesTheTagOrIsEmptiedByEntry)
{
    DesignerFixture f;
    f.read({"Motion Token=M"});
    f.designer.Tokens_Enter(MotionToken);
    // A copy and not a reference, so that it still holds the old codes when the live ones are
    // compared with it.
    const std::array<int, 4> codes = f.designer.controls().code;
    f.designer.PopupItemClick(13); // "<CR>"
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "<CR>");
    EXPECT_EQ(f.designer.controls().code, codes) << "no box is active: no wrapper code changes";
    EXPECT_EQ(f.designer.CharEntryClick(), CharEntryAction::FocusToken);
    EXPECT_EQ(f.designer.controls().tokens[MotionToken], "");
    EXPECT_TRUE(f.designer.CharEditChange("Z")) << "without a box CharEdit just hides";
    EXPECT_EQ(f.designer.controls().code, codes);
}

TEST(CharBoxes, BoxAndTokenAreNeverBothActive)
{
    DesignerFixture f;
    f.read({});
    f.designer.Tokens_Enter(OkToken);
    // Activating a box drops the token and the other way round, so a menu entry has one place to
    // go: the box's code or the token's text.
    f.designer.Char_TextClick(Wrapper::Block);
    EXPECT_FALSE(f.designer.activeToken());
    f.designer.Tokens_Enter(OkToken);
    EXPECT_FALSE(f.designer.activeBox());
    f.designer.Char_TextClick(Wrapper::Block);
    // Leaving the poll string edit clears the active box too. The token was already dropped by the
    // box click, so the entry click finds no target.
    f.designer.PollStr_TextExit();
    EXPECT_FALSE(f.designer.activeBox());
    EXPECT_EQ(f.designer.CharEntryClick(), CharEntryAction::Nothing);
}

} // namespace

// The main window's front panel under the offscreen platform: keys pressed
// with QTest, labels read back, bytes checked on the scripted port.
#include "link/IndicatorLink.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/gui/Beep.h"
#include "support/MainWindowOnFakePort.h"
#include "ui/AnnunciatorArrow.h"
#include "ui/ComPorts.h"
#include "ui/Forms.h"
#include "ui/IndicatorFace.h"
#include "ui/KeyArea.h"
#include "ui/Main.h"
#include "ui/Params.h"

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

using testsupport::displayFrame;

// The window, the scripted port, receive() and the count of port dialogs come from the base
// fixture. The tests feed frames or press keys, then read back labels, visibility or the bytes the
// port took.
class MainLinkWidget : public testsupport::MainWindowOnFakePort {
protected:
    MainLinkWidget() : MainWindowOnFakePort("dalmet-widget-test-") {}
    // isVisibleTo() asks whether the widget would be visible if the window were, so it gives a
    // useful answer for a window that was not shown; isVisible() would be false there for every
    // child.
    bool shown(QWidget* w) const { return w->isVisibleTo(form.get()); }
};

TEST_F(MainLinkWidget, FrameShowsWeightAnnunciatorsAndSpinner)
{
    receive(displayFrame("12.34", '_', "LB", "NT"));
    // The weight is right-aligned in seven characters, so the five of "12.34" get two leading
    // spaces.
    EXPECT_EQ(form->Weight->text(), "  12.34");
    // The character after "Connected!" is the spinner. It stands at "-" after this frame and at
    // "\" after the second one below, so a frozen display can be told from a steady weight.
    EXPECT_EQ(form->ConnectedLabel->text(), "Connected!  -");
    EXPECT_TRUE(shown(form->NetArrow));
    EXPECT_TRUE(shown(form->lbUnitsArrow));
    EXPECT_FALSE(shown(form->kgUnitsArrow));
    // The second frame changes unit and mode, which proves that the old arrows go off and not only
    // that the new ones come on.
    receive(displayFrame("0.5", ' ', "kg", "GR"));
    EXPECT_TRUE(shown(form->kgUnitsArrow));
    EXPECT_FALSE(shown(form->lbUnitsArrow));
    EXPECT_FALSE(shown(form->NetArrow));
    EXPECT_EQ(form->ConnectedLabel->text(), "Connected!  \\");
}

TEST_F(MainLinkWidget, KeyAreasLieOnTheDrawnCapsAndArrowsOverTheirLegends)
{
    std::vector<QRect> areas;
    for (KeyArea* k : form->findChildren<KeyArea*>())
        areas.push_back(k->geometry());
    // Equal counts together with the search below rule out a stray key area that lies on no drawn
    // cap; the search alone would miss it.
    ASSERT_EQ(areas.size(), faceKeys().size());
    for (const FaceKey& cap : faceKeys())
        EXPECT_NE(std::find(areas.begin(), areas.end(), cap.rect), areas.end()) << cap.legend.toStdString();
    const AnnunciatorArrow* arrows[] = {form->NetArrow, form->lbUnitsArrow, form->gUnitsArrow, form->kgUnitsArrow,
                                        form->ozUnitsArrow};
    // The arrows are listed in the order of their legends, left to right. Legend columns start at
    // x 232 and are 75 apart; the centre of a 60 pixel column is its left edge + 30 - 1, because
    // QRect's right edge is left + width - 1. That gives 261 for the first arrow and 561 for the
    // fifth.
    for (int i = 0; i < 5; ++i) {
        // geometry() is relative to the arrow's parent, so the panel's position is added before
        // comparing with the panel's own geometry and the legend columns.
        const QRect r = arrows[i]->geometry().translated(form->WeightPanel->pos());
        EXPECT_EQ(r.center().x(), 232 + i * 75 + 30 - 1);
        EXPECT_LE(r.bottom(), form->WeightPanel->geometry().bottom());
    }
}

// The keys over the indicator's face: where each lies on the window, its tag,
// and what a click sends to the indicator, at once and after the next frame.
// A keypad key is sent as part of a tare: typed, then Enter.
struct FaceKeyCase {
    // Object name of the key area. It serves for the lookup with findChild() and as the last part
    // of the test's name, so it must be unique in the table and made of letters, digits and
    // underscores.
    const char* control;
    QRect rect;        // left, top, width, height in the window's client area
    int tag;           // 0: the key has none
    QByteArray atOnce; // written by the click itself
    QByteArray queued; // written after the next decoded frame
    bool shutsDown = false;
};
// GoogleTest finds this overload by itself and uses it in failure messages; without it the case
// would be printed as a dump of its bytes.
void PrintTo(const FaceKeyCase& c, std::ostream* os) { *os << c.control; }

class FaceKeyCases : public MainLinkWidget, public ::testing::WithParamInterface<FaceKeyCase> {};

TEST_P(FaceKeyCases, LiesOnItsCapAndSendsItsCommand)
{
    const FaceKeyCase& c = GetParam();
    auto* key = form->findChild<KeyArea*>(QString::fromLatin1(c.control));
    ASSERT_NE(key, nullptr);
    // mapTo() gives the position in the window whatever panel the key is nested in.
    EXPECT_EQ(QRect(key->mapTo(form.get(), QPoint(0, 0)), key->size()), c.rect);
    EXPECT_EQ(key->tag(), c.tag);

    receive(displayFrame("12.34", ' ', "LB", "GR")); // two decimals: the keypad's point is allowed
    // Empties the port's record, so that the next check sees only what the click wrote.
    port->takeWritten();
    QTest::mouseClick(key, Qt::LeftButton);
    // A digit or the decimal point opens the tare entry, and Enter then submits it. With Button7
    // this leads to "T7\r" after the frame. ButtonEnter itself opens no entry, so its single click
    // sends 0x07 at once.
    if (shown(form->TareWt))
        QTest::mouseClick(form->ButtonEnter, Qt::LeftButton);
    EXPECT_EQ(port->takeWritten(), c.atOnce);
    // A queued command leaves only when the next frame has been decoded, hence a poll and a second
    // frame before the second check.
    form->PollTimerTimer(); // request
    receive(displayFrame("12.34", ' ', "LB", "GR"));
    EXPECT_EQ(port->takeWritten(), c.queued);
    EXPECT_EQ(form->ShutOffTimer->enabled(), c.shutsDown);
    // The On/Off case leaves this timer running; stopping it keeps the shutdown from starting
    // while the test ends.
    form->ShutOffTimer->stop();
}

// The keypad is a grid with columns 63 and rows 56 pixels apart. A digit key's tag is 2000 plus
// its digit, so Button7 has 2007. A decimal point typed first gets a zero before it, which is why
// ButtonDecimal sends "T0.\r".
INSTANTIATE_TEST_SUITE_P(
    Face, FaceKeyCases,
    ::testing::Values(FaceKeyCase{"PrintButton", {99, 240, 85, 62}, 1004, "", "P"},
                      FaceKeyCase{"ZeroButton", {99, 318, 85, 62}, 1001, "", "Z"},
                      FaceKeyCase{"OnOffButton", {99, 396, 85, 62}, 0, "", "", true},
                      FaceKeyCase{"ButtonLeft", {423, 272, 85, 62}, 2012, "", ""},
                      FaceKeyCase{"ButtonMenu", {535, 271, 85, 62}, 2012, "M", ""},
                      FaceKeyCase{"AutoTareButton", {422, 378, 85, 62}, 1003, "", "A"},
                      FaceKeyCase{"UnitsButton", {535, 378, 85, 62}, 1000, "", "U"},
                      FaceKeyCase{"NetButton", {648, 378, 85, 62}, 1002, "", "G"},
                      FaceKeyCase{"Button7", {212, 239, 57, 52}, 2007, "", "T7\r"},
                      FaceKeyCase{"Button8", {275, 239, 57, 52}, 2008, "", "T8\r"},
                      FaceKeyCase{"Button9", {338, 239, 57, 52}, 2009, "", "T9\r"},
                      FaceKeyCase{"Button4", {212, 295, 57, 52}, 2004, "", "T4\r"},
                      FaceKeyCase{"Button5", {275, 295, 57, 52}, 2005, "", "T5\r"},
                      FaceKeyCase{"Button6", {338, 295, 57, 52}, 2006, "", "T6\r"},
                      FaceKeyCase{"Button1", {212, 351, 57, 52}, 2001, "", "T1\r"},
                      FaceKeyCase{"Button2", {275, 351, 57, 52}, 2002, "", "T2\r"},
                      FaceKeyCase{"Button3", {338, 351, 57, 52}, 2003, "", "T3\r"},
                      FaceKeyCase{"ButtonDecimal", {212, 407, 57, 52}, 2010, "", "T0.\r"},
                      FaceKeyCase{"Button0", {275, 407, 57, 52}, 2000, "", "T0\r"},
                      FaceKeyCase{"ButtonEnter", {338, 407, 57, 52}, 2011, "\x07", ""}),
    [](const auto& info) { return std::string(info.param.control); });

TEST_F(MainLinkWidget, DisplayLabelsAndFunctionBarLieWhereTheFaceHasThem)
{
    EXPECT_EQ(QRect(form->WeightPanel->mapTo(form.get(), QPoint(0, 0)), form->WeightPanel->size()),
              QRect(202, 85, 415, 97));
    // Only the top left corner of these two labels is compared, so their size may change without
    // failing the test.
    EXPECT_EQ(form->ConnectedLabel->mapTo(form.get(), QPoint(0, 0)), QPoint(16, 168));
    EXPECT_EQ(form->CommandSent->mapTo(form.get(), QPoint(0, 0)), QPoint(688, 168));
    EXPECT_EQ(QRect(form->Panel1->mapTo(form.get(), QPoint(0, 0)), form->Panel1->size()), QRect(29, 462, 753, 16));
}

TEST_F(MainLinkWidget, ClickedCommandKeyLeavesAfterTheNextFrame)
{
    receive(displayFrame("1.00", ' ', "LB", "GR"));
    QTest::mouseClick(form->ZeroButton, Qt::LeftButton);
    QTest::mouseClick(form->UnitsButton, Qt::LeftButton);
    // written() reads the record without emptying it; nothing may have left before the frame
    // arrives.
    EXPECT_EQ(port->written(), "");
    form->PollTimerTimer(); // request
    receive(displayFrame("1.00", ' ', "LB", "GR"));
    // Zero was clicked first, yet only the U of the later click goes out with this frame.
    EXPECT_EQ(port->takeWritten(), "U");
    EXPECT_TRUE(shown(form->CommandSent));
    EXPECT_EQ(form->CommandSent->text(), "Command Sent!");
}

TEST_F(MainLinkWidget, TypedTareIsShownSubmittedAndSent)
{
    receive(displayFrame("12.34", ' ', "LB", "GR"));
    // The count is compared as a difference, so beeps from earlier tests in the same process do no
    // harm.
    const int beeps = errorBeepCount();
    QTest::keyClick(form.get(), Qt::Key_1);
    // Button[] is indexed by digit, so this types a 2. PC keys, keypad keys and clicks are mixed
    // on purpose: they must all feed the same entry, which grows from 1 to 12.50.
    QTest::mouseClick(form->Button[2], Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_Period);
    QTest::keyClick(form.get(), Qt::Key_5, Qt::KeypadModifier);
    QTest::mouseClick(form->Button[0], Qt::LeftButton);
    // The limit comes from the weight on display: 12.34 has two decimals, so 12.50 is full and the
    // 9 is refused with one beep.
    QTest::mouseClick(form->Button[9], Qt::LeftButton); // a third decimal: refused
    EXPECT_EQ(errorBeepCount(), beeps + 1);
    EXPECT_EQ(form->TareWt->text(), "12.50");
    EXPECT_TRUE(shown(form->TareWt));
    EXPECT_FALSE(shown(form->Weight)) << "the tare takes the weight's place";
    QTest::keyClick(form.get(), Qt::Key_Backspace);
    EXPECT_EQ(form->TareWt->text(), "12.5");

    QTest::keyClick(form.get(), Qt::Key_Return);
    // A submitted tare stays on display but takes no more typing until the next frame carries it
    // out.
    EXPECT_FALSE(form->TareWt->isEnabled());
    form->PollTimerTimer();
    receive(displayFrame("12.34", ' ', "LB", "GR"));
    EXPECT_EQ(port->takeWritten(), "T12.5\r");
    EXPECT_FALSE(shown(form->TareWt));
    EXPECT_TRUE(shown(form->Weight));
}

TEST_F(MainLinkWidget, MenuAndEnterGoAtOnce)
{
    QTest::mouseClick(form->ButtonMenu, Qt::LeftButton);
    QTest::mouseClick(form->ButtonEnter, Qt::LeftButton);
    // Both bytes are there in click order although no frame was fed. No tare is being typed, so
    // Enter sends 0x07 instead of submitting an entry.
    EXPECT_EQ(port->takeWritten(), QByteArray("M\x07"));
}

TEST_F(MainLinkWidget, PortSettingsFromF2KeyLabelAndDoubleClick)
{
    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::mouseClick(form->F2PortSettingsButton, Qt::LeftButton);
    QTest::mouseDClick(form->Weight, Qt::LeftButton);
    // F2, the label and the double click on the weight must each have opened the port dialog
    // exactly once.
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(form->state.Connected);
    EXPECT_EQ(form->PollTimer->interval(), 100);
}

TEST_F(MainLinkWidget, VanishedDeviceShowsNotConnected)
{
    receive(displayFrame("3.00", ' ', "LB", "GR"));
    port->failDevice();
    EXPECT_EQ(form->ConnectedLabel->text(), "Not Connected.");
    EXPECT_EQ(form->Weight->text(), "------");
    // F2 is the way back after the device has gone: once its dialog is done the link is up again.
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(form->state.Connected);
}

TEST_F(MainLinkWidget, EnterAndEscapeCloseAFinishedUpdate)
{
    form->show();
    form->showUpdateProgress(0, 10); // an update still running: Enter does nothing
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->Progress_Panel->isHidden());
    EXPECT_EQ(port->written(), "");
    // Either key closes the panel, so it has to be put up again for each pass; a key that did
    // nothing would leave it showing.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        form->showUpdateProgress(-1, 10); // ended: Close is offered
        QTest::keyClick(form.get(), key);
        EXPECT_TRUE(form->Progress_Panel->isHidden()) << "key " << key;
    }
    EXPECT_EQ(port->written(), "") << "no BEL while the update panel is up";
    form->hide();
}

TEST_F(MainLinkWidget, ParameterTimerShowsTheEditorClock)
{
    TParameterForm& editor = *makeEditor(*form);
    editor.TimeEdit->setCurrentIndex(1); // "12hr AM/PM"
    // Changing the time format already writes the clock, so the text is cleared to make sure that
    // the timer's handler fills it.
    editor.TimeTicker->clear();
    form->ParameterTimerTimer();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d [AP]M$")).match(editor.TimeTicker->text()).hasMatch())
        << editor.TimeTicker->text().toStdString();
    editor.TimeEdit->setCurrentIndex(0);
    form->ParameterTimerTimer();
    // The 12-hour text left from before cannot match this pattern, so no clearing is needed here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(editor.TimeTicker->text()).hasMatch());
    // The handler leaves the timer on, so the clock goes on ticking.
    EXPECT_TRUE(form->ParameterTimer->enabled());
}

// Noise on an idle line can hold a NAK; each one adds "KX480 Abandoned
// Operation!" to the editor's transfer lines. Over hours they must not pile up.
TEST_F(MainLinkWidget, StrayNaksOnAnIdleLineKeepTheTransferLinesBounded)
{
    TParameterForm* editor = makeEditor(*form);
    // More NAKs than the list may hold: 250 messages come in, 200 lines stay.
    for (int i = 0; i < 250; ++i)
        receive(QByteArray(1, '\x15'));
    const QStringList lines = editor->transferStatusLines();
    EXPECT_EQ(lines.size(), 200);
    EXPECT_EQ(lines.last(), "KX480 Abandoned Operation!");
    receive(displayFrame("12.34", ' ', "LB", "GR"));
    EXPECT_EQ(form->Weight->text(), "  12.34") << "the display goes on";
}

} // namespace

// The main window's front panel under the offscreen platform: keys pressed
// with QTest, labels read back, bytes checked on the scripted port.
#include "link/IndicatorLink.h"
#include "platform/FakeSerialPort.h"
#include "platform/Prompter.h"
#include "platform/gui/Beep.h"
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

QByteArray frame(const char* display, char status, const char* unit, const char* mode)
{
    return QByteArray(display).rightJustified(7, ' ') + status + QByteArray(unit) + ' ' + QByteArray(mode)
        + "    " + char(0x04);
}

class MainLinkWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = new FakeSerialPort;
        MainFormOptions o;
        o.comPort = port;
        o.waiter = &waiter;
        o.semaphoreName = QStringLiteral("dalmet-widget-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        form = std::make_unique<TMainForm>(o);
        MainForm = form.get();
        ComForm = new TComForm(form.get());
        ComForm->ComNo->setText(QStringLiteral("1"));
        form->showPortDialog = [this] { ++dialogs; };
        form->openLink();
        ASSERT_TRUE(form->state.Connected);
    }
    void TearDown() override
    {
        ComForm = nullptr;
        MainForm = nullptr;
    }
    // A frame arrives and the next PollTimer tick shows it.
    void receive(const QByteArray& f)
    {
        port->feed(f);
        form->PollTimerTimer();
    }
    bool shown(QWidget* w) const { return w->isVisibleTo(form.get()); }

    InstantWaiter waiter;
    ScriptedPrompter prompts;
    PrompterGuard guard{&prompts};
    FakeSerialPort* port = nullptr;
    std::unique_ptr<TMainForm> form;
    int dialogs = 0;
};

TEST_F(MainLinkWidget, FrameShowsWeightAnnunciatorsAndSpinner)
{
    receive(frame("12.34", '_', "LB", "NT"));
    EXPECT_EQ(form->Weight->text(), "  12.34");
    EXPECT_EQ(form->ConnectedLabel->text(), "Connected!  -");
    EXPECT_TRUE(shown(form->NetArrow));
    EXPECT_TRUE(shown(form->lbUnitsArrow));
    EXPECT_FALSE(shown(form->kgUnitsArrow));
    receive(frame("0.5", ' ', "kg", "GR"));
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
    ASSERT_EQ(areas.size(), faceKeys().size());
    for (const FaceKey& cap : faceKeys())
        EXPECT_NE(std::find(areas.begin(), areas.end(), cap.rect), areas.end()) << cap.legend.toStdString();
    const AnnunciatorArrow* arrows[] = {form->NetArrow, form->lbUnitsArrow, form->gUnitsArrow, form->kgUnitsArrow,
                                        form->ozUnitsArrow};
    for (int i = 0; i < 5; ++i) {
        const QRect r = arrows[i]->geometry().translated(form->WeightPanel->pos());
        EXPECT_EQ(r.center().x(), 232 + i * 75 + 30 - 1);
        EXPECT_LE(r.bottom(), form->WeightPanel->geometry().bottom());
    }
}

TEST_F(MainLinkWidget, ClickedCommandKeyLeavesAfterTheNextFrame)
{
    receive(frame("1.00", ' ', "LB", "GR"));
    QTest::mouseClick(form->ZeroButton, Qt::LeftButton);
    QTest::mouseClick(form->UnitsButton, Qt::LeftButton);
    EXPECT_EQ(port->written(), "");
    form->PollTimerTimer(); // request
    receive(frame("1.00", ' ', "LB", "GR"));
    EXPECT_EQ(port->takeWritten(), "U");
    EXPECT_TRUE(shown(form->CommandSent));
    EXPECT_EQ(form->CommandSent->text(), "Command Sent!");
}

TEST_F(MainLinkWidget, TypedTareIsShownSubmittedAndSent)
{
    receive(frame("12.34", ' ', "LB", "GR"));
    const int beeps = errorBeepCount();
    QTest::keyClick(form.get(), Qt::Key_1);
    QTest::mouseClick(form->Button[2], Qt::LeftButton);
    QTest::keyClick(form.get(), Qt::Key_Period);
    QTest::keyClick(form.get(), Qt::Key_5, Qt::KeypadModifier);
    QTest::mouseClick(form->Button[0], Qt::LeftButton);
    QTest::mouseClick(form->Button[9], Qt::LeftButton); // a third decimal: refused
    EXPECT_EQ(errorBeepCount(), beeps + 1);
    EXPECT_EQ(form->TareWt->text(), "12.50");
    EXPECT_TRUE(shown(form->TareWt));
    EXPECT_FALSE(shown(form->Weight)) << "the tare takes the weight's place";
    QTest::keyClick(form.get(), Qt::Key_Backspace);
    EXPECT_EQ(form->TareWt->text(), "12.5");

    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->TareWt->isEnabled());
    form->PollTimerTimer();
    receive(frame("12.34", ' ', "LB", "GR"));
    EXPECT_EQ(port->takeWritten(), "T12.5\r");
    EXPECT_FALSE(shown(form->TareWt));
    EXPECT_TRUE(shown(form->Weight));
}

TEST_F(MainLinkWidget, MenuAndEnterGoAtOnce)
{
    QTest::mouseClick(form->ButtonMenu, Qt::LeftButton);
    QTest::mouseClick(form->ButtonEnter, Qt::LeftButton);
    EXPECT_EQ(port->takeWritten(), QByteArray("M\x07"));
}

TEST_F(MainLinkWidget, PortSettingsFromF2KeyLabelAndDoubleClick)
{
    QTest::keyClick(form.get(), Qt::Key_F2);
    QTest::mouseClick(form->F2PortSettingsButton, Qt::LeftButton);
    QTest::mouseDClick(form->Weight, Qt::LeftButton);
    EXPECT_EQ(dialogs, 3);
    EXPECT_TRUE(form->state.Connected);
    EXPECT_EQ(form->PollTimer->interval(), 100);
}

TEST_F(MainLinkWidget, VanishedDeviceShowsNotConnected)
{
    receive(frame("3.00", ' ', "LB", "GR"));
    port->failDevice();
    EXPECT_EQ(form->ConnectedLabel->text(), "Not Connected.");
    EXPECT_EQ(form->Weight->text(), "------");
    QTest::keyClick(form.get(), Qt::Key_F2);
    EXPECT_TRUE(form->state.Connected);
}

TEST_F(MainLinkWidget, EnterAndEscapeCloseAFinishedUpdate)
{
    form->show();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        form->Progress_Panel->show();
        form->CloseUpdate->show();
        QTest::keyClick(form.get(), key);
        EXPECT_TRUE(form->Progress_Panel->isHidden()) << "key " << key;
    }
    EXPECT_EQ(port->written(), "") << "no BEL while the update panel is up";
    form->Progress_Panel->show();
    form->CloseUpdate->hide(); // an update still running: Enter does nothing
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_FALSE(form->Progress_Panel->isHidden());
    EXPECT_EQ(port->written(), "");
    form->Progress_Panel->hide();
    form->hide();
}

TEST_F(MainLinkWidget, ParameterTimerShowsTheEditorClock)
{
    TParameterForm editor(form.get());
    ParameterForm = &editor;
    editor.TimeEdit->setCurrentIndex(1); // "12hr AM/PM"
    editor.TimeTicker->clear();
    form->ParameterTimerTimer();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d [AP]M$")).match(editor.TimeTicker->text()).hasMatch())
        << editor.TimeTicker->text().toStdString();
    editor.TimeEdit->setCurrentIndex(0);
    form->ParameterTimerTimer();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(editor.TimeTicker->text()).hasMatch());
    EXPECT_TRUE(form->ParameterTimer->enabled());
    ParameterForm = nullptr;
}

} // namespace

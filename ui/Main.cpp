/*
 * Builds the main window around one station and handles its start and its end. The window lends
 * its own names to the station's ports, timers and waiter, and has only the shutdown timer for
 * itself. The first activation sets up help and starts polling. Shutdown takes two steps: a first
 * request shows the banner and starts the timer, and the timer's tick or a second close request
 * then ends the program. The banner's visibility is the shutdown state, so there is no separate
 * flag to keep in step.
 */
#include "ui/Main.h"

#include "link/PortSettings.h"
#include "platform/OperatorsManual.h"
#include "platform/gui/SegmentFont.h"
#include "ui/ApplicationIcon.h"
#include "ui/IndicatorFace.h"
#include "ui/Params.h"
#include "update/UpdateDriver.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>

using namespace dalmet;

namespace {
// Unless the caller says, the station opens the device the port dialog shows.
StationOptions windowStation(StationOptions options, TMainForm* form)
{
    // A mapping supplied by the caller is kept as it is.
    if (!options.deviceForPort)
        options.deviceForPort = [form](int n) {
            // The dialog's mapping is looked up at each call because connectPortDialog sets it
            // only after this window exists; until then Port.Ini answers. portDialogDevice is
            // declared after station, so this function must not be called while the Station is
            // still being constructed.
            return form->portDialogDevice ? form->portDialogDevice(n) : dalmet::deviceForPort(portIniPath(), n);
        };
    return options;
}
} // namespace

// Members are initialised in the order of their declaration. The station must stay declared ahead
// of state and TransferSemaphore, since both are references into it.
TMainForm::TMainForm(const MainFormOptions& options, QWidget* parent)
    : QWidget(parent)
    , station(new Station(windowStation(options, this), this))
    , state(station->state())
    , TransferSemaphore(station->semaphore())
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Dalmet Utility Version 2.0.0.1"));
    setWindowIcon(dalmet::applicationIcon());
    setFixedSize(804, 521);
    setFocusPolicy(Qt::StrongFocus);

    // exit() only tells the event loop to stop and then returns, so the code after a call to
    // terminateProgram still runs.
    terminateProgram = [] { QCoreApplication::exit(0); };

    // These pointers are borrowed from the station, which the window holds as its child; they must
    // not be deleted here.
    waiter = &station->waiter();
    ComPort = &station->comPort();
    ScalePort = station->scalePort();
    PollTimer = station->pollTimer;
    ParameterTimer = station->parameterTimer;
    StateTimer = station->stateTimer;
    WatchdogTimer = station->watchdogTimer;
    RetryTimer = station->retryTimer;
    DebugTimer = station->debugTimer;
    // The shutdown is the window's own.
    ShutOffTimer = new Timer(this, 4000);
    ShutOffTimer->setObjectName(QStringLiteral("ShutOffTimer"));
    connect(ShutOffTimer, &Timer::timeout, this, &TMainForm::ShutOffTimerTimer);

    // No semaphore is not fatal: transfers are refused later.
    TransferSemaphore.create();

    // The face comes first because new sibling widgets are stacked above older ones, and the
    // picture must lie at the bottom. It also creates WeighPanel, the parent of the keys.
    buildFace();
    buildFunctionKeyBar();
    buildKeys();
    buildDebugMonitor();
    buildTransfer();
    buildUpdatePanel();
    buildTrend();
    // The steps after buildFace may add widgets above the banner, so it is brought back to the
    // top.
    ShuttingDownPanel->raise();
}

TMainForm::~TMainForm() = default;

PortSettings TMainForm::portSettings() const
{
    // Once the port dialog is connected its current values win over those stored in Port.Ini.
    return portDialogSettings ? portDialogSettings() : loadPortSettings(portIniPath());
}

void TMainForm::attachEditor(TParameterForm* editor) { editor_ = editor; }
// The editor is held by a QPointer, so this returns null when none was attached and also after the
// editor has been destroyed.
TParameterForm* TMainForm::editor() const { return editor_.data(); }

void TMainForm::buildFace()
{
    BlueLineImage = new IndicatorFace(this);
    BlueLineImage->setGeometry(2, 2, 800, 517);

    // Transparent over the whole face; the keys (MainLink.cpp) and the
    // display are its children.
    WeighPanel = new QWidget(this);
    WeighPanel->setObjectName(QStringLiteral("WeighPanel"));
    // Placed at (0, 0), so a child's position here equals the client coordinates used by
    // faceKeys().
    WeighPanel->setGeometry(0, 0, 804, 521);

    WeightPanel = new QWidget(WeighPanel);
    WeightPanel->setObjectName(QStringLiteral("WeightPanel"));
    WeightPanel->setGeometry(202, 85, 415, 97);
    WeightPanel->setAutoFillBackground(true);
    QPalette pal = WeightPanel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    WeightPanel->setPalette(pal);

    // Both labels get the same geometry and so lie on top of each other; the tare starts hidden to
    // leave the weight readable.
    const auto makeDisplayLabel = [this](const char* name) {
        auto* l = new QLabel(WeightPanel);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(segmentFont(64));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        l->setGeometry(4, 4, 407, 80);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0x10, 0x10, 0x10));
        l->setPalette(p);
        return l;
    };
    Weight = makeDisplayLabel("Weight");
    TareWt = makeDisplayLabel("TareWt");
    TareWt->hide();

    ConnectedLabel = new QLabel(QStringLiteral("Not Connected..."), this);
    ConnectedLabel->setObjectName(QStringLiteral("ConnectedLabel"));
    ConnectedLabel->move(16, 168);
    ConnectedLabel->setStyleSheet(QStringLiteral("color:white;font-weight:bold;"));
    ConnectedLabel->resize(170, 18);

    CommandSent = new QLabel(QStringLiteral("Command Sent!"), this);
    CommandSent->setObjectName(QStringLiteral("CommandSent"));
    CommandSent->move(688, 168);
    CommandSent->setStyleSheet(QStringLiteral("color:yellow;font-weight:bold;"));
    // Sized after the style sheet is set, so that the bold font is taken into account.
    CommandSent->adjustSize();
    CommandSent->hide();

    // Firmware update progress and its log, hidden until an update runs.
    Progress_Panel = new QWidget(this);
    Progress_Panel->setObjectName(QStringLiteral("Progress_Panel"));
    Progress_Panel->hide();
    LogList = new QListWidget(this);
    LogList->setObjectName(QStringLiteral("LogList"));
    LogList->hide();

    ShuttingDownPanel = new QLabel(QStringLiteral("SHUTTING DOWN... please wait."), this);
    ShuttingDownPanel->setObjectName(QStringLiteral("ShuttingDownPanel"));
    ShuttingDownPanel->setAlignment(Qt::AlignCenter);
    ShuttingDownPanel->setStyleSheet(
        QStringLiteral("background:red;color:white;font-weight:bold;font-size:28px;border:2px solid white;"));
    ShuttingDownPanel->setGeometry(152, 200, 500, 120);
    ShuttingDownPanel->hide();
}

void TMainForm::buildFunctionKeyBar()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(29, 462, 753, 16);
    Panel1->setAutoFillBackground(true);
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, Qt::black);
    Panel1->setPalette(pal);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(8, 0, 8, 0);
    // Builds one clickable-looking label. The layout places the labels from left to right in the
    // order of the calls below.
    const auto key = [&](const char* name, const char* text) {
        auto* l = new QLabel(QString::fromLatin1(text), Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color:lime;font-weight:bold;font-size:11px;"));
        l->setCursor(Qt::PointingHandCursor);
        row->addWidget(l);
        return l;
    };
    F1HelpButton = key("F1HelpButton", "F1-Help");
    F2PortSettingsButton = key("F2PortSettingsButton", "F2-Port Settings");
    F3UpdateButton = key("F3UpdateButton", "F3-Check For Update");
    F4ParametersButton = key("F4ParametersButton", "F4-Options");
}

// isVisible() would be false whenever the window itself is hidden. isVisibleTo() tells whether the
// banner would show along with the window, so the state holds in that case too.
bool TMainForm::shuttingDown() const { return ShuttingDownPanel->isVisibleTo(this); }

void TMainForm::showShutdownBanner()
{
    ShuttingDownPanel->show();
    ShuttingDownPanel->raise();
}

bool TMainForm::event(QEvent* e)
{
    // The window's own handling runs before the event goes on to QWidget, which still gets every
    // event.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(e);
}

void TMainForm::FormActivate()
{
    // The window is activated each time the user returns to it, but the start-up below must run
    // only once.
    if (!FirstActivation)
        return;
    // Cleared before the work begins, so an activation that arrives during the set-up does not
    // start it again.
    FirstActivation = false;
    // Help's set-up never keeps the link from starting.
    Reader.setup();
    placeManual();
    // Emitted ahead of the first poll, so a directly connected receiver, such as the editor
    // setting its FileName, has finished before the link starts.
    Q_EMIT firstActivated();
    PollTimer->start();
}

bool TMainForm::FormCloseQuery()
{
    // A close request made while the banner is up is granted at once, without waiting for the
    // timer.
    if (shuttingDown())
        return true;
    showShutdownBanner();
    Updater->hidePanels();
    ShutOffTimer->start();
    return false;
}

void TMainForm::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open, so the banner stays on view until the timer ticks.
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    FormClose();
    e->accept();
    terminateProgram();
}

// Starts the same shutdown as a first close request but leaves the update panels as they are. A
// close request after this finds the banner up and is granted.
void TMainForm::OnOffButtonClick()
{
    showShutdownBanner();
    ShutOffTimer->start();
}

void TMainForm::ShutOffTimerTimer()
{
    ShutOffTimer->stop();
    // What flushInBuffer() returns decides only whether an open port is closed here; the program
    // is ended in either case.
    if (ComPort->isOpen()) {
        if (ComPort->flushInBuffer())
            ComPort->close();
    } else {
        ComPort->close();
    }
    terminateProgram();
}

// Runs only for a granted close. Stopping the timer first keeps a pending tick from ending the
// program a second time. Unlike the timer's path, an open port is closed whatever the flush
// returns.
void TMainForm::FormClose()
{
    ShutOffTimer->stop();
    TransferSemaphore.close();
    if (ComPort->isOpen()) {
        ComPort->flushInBuffer();
        ComPort->close();
    }
}

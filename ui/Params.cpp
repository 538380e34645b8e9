#include "ui/Params.h"

#include "params/ParameterLists.h"
#include "params/TimeDisplay.h"
#include "platform/Prompter.h"
#include "ui/ParamsControls.h"
#include "ui/ticket/TicketPage.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QVBoxLayout>

using dalmet::ParameterSet;
using dalmet::SaveSender;
using dalmet::ui::selectIndex;
namespace lists = dalmet::lists;

TParameterForm::TParameterForm(QWidget* parent, dalmet::Station* station, dalmet::DebugMonitor* debugMonitor)
    : QDialog(parent)
    , station_(station)
    , debugMonitor_(debugMonitor)
{
    setObjectName(QStringLiteral("ParameterForm"));
    setWindowTitle(QStringLiteral("Parameters Editor"));
    setModal(true);
    session_ = std::make_unique<dalmet::ParameterEditorSession>(*this, FileName, ReloadRequest);

    auto* layout = new QVBoxLayout(this);
    ErrorPanel = new QLabel(this);
    ErrorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    ErrorPanel->setAlignment(Qt::AlignCenter);
    ErrorPanel->setStyleSheet(QStringLiteral("background: red; color: white; font-weight: bold; padding: 12px;"));
    ErrorPanel->installEventFilter(this); // a click hides it
    ErrorPanel->hide();

    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    ConfigurationPage = buildConfigurationPage();
    Pages->addTab(ConfigurationPage, QStringLiteral("Conf&iguration"));
    QWidget* calibration = buildCalibrationPage();
    Pages->addTab(calibration, QStringLiteral("Calib&ration"));
    QWidget* fieldBus = buildFieldBusPage();
    Pages->addTab(fieldBus, QStringLiteral("FieldBus / &4-20mA"));
    // The catalogue's parameters that these pages show; the ticket page shows
    // and stores its own.
    parameterControls_ = dalmet::ui::parameterControls({ConfigurationPage, calibration, fieldBus});
    // No access key: alt+O belongs to the Open button.
    Pages->addTab(buildCustomOutputPage(), QStringLiteral("Custom Output"));
    Pages->addTab(buildTicketPage(), QStringLiteral("&Format Ticket"));

    layout->addWidget(ErrorPanel);
    layout->addWidget(Pages, 1);
    layout->addWidget(buildButtonBar());

    connect(DebugAnyBus, &QPushButton::clicked, this, &TParameterForm::DebugAnyBusClick);
    connectChangeHandlers();
    connect(Pages, &QTabWidget::currentChanged, this, [this] {
        if (Pages->currentWidget() == TicketPage)
            TicketPage->enterPage();
    });
    buildTransferPanel();
    // The controls start with the read defaults until the first show loads.
    session_->whileLoading([&] { showValues(ParameterSet()); });
}

TParameterForm::~TParameterForm() = default;

void TParameterForm::connectChangeHandlers()
{
    // Every parameter's control reports a change; those below have handlers of their own.
    const QList<QWidget*> ownHandler = {TimeEdit, PrimaryUnits, Interface1, Interface2, PrintMode1, NEEthernet,
                                        RadioLB, RadioOZ, RadioLBOZ, RadioKG, RadioGM, RadioCustom};
    for (const dalmet::ui::ParameterControl& c : parameterControls_)
        if (!ownHandler.contains(c.control))
            dalmet::ui::onParameterChange(c, this, [this] { ParameterChanged(); });
    for (QRadioButton* option : {NEFieldBus, NEEthernet})
        connect(option, &QRadioButton::toggled, this, &TParameterForm::ParameterChanged);
    for (QCheckBox* unit : {RadioLB, RadioOZ, RadioLBOZ, RadioKG, RadioGM, RadioCustom})
        connect(unit, &QCheckBox::toggled, this, &TParameterForm::RadioLBClick);
    connect(TimeEdit, &QComboBox::currentIndexChanged, this, &TParameterForm::TimeEditChange);
    connect(PrimaryUnits, &QComboBox::currentIndexChanged, this, &TParameterForm::PrimaryUnitsChange);
    for (QComboBox* list : {Interface1, Interface2, PrintMode1})
        connect(list, &QComboBox::currentIndexChanged, this, &TParameterForm::PrintModeChange);
}

// ---- change handlers ----

void TParameterForm::ParameterChanged() { session_->ParameterChanged(); }

void TParameterForm::TimeEditChange()
{
    showTime();
    session_->ParameterChanged();
}

void TParameterForm::showTime()
{
    TimeTicker->setText(dalmet::timeDisplayText(clock().time(), TimeEdit->currentIndex()));
}

void TParameterForm::RadioLBClick()
{
    session_->ParameterChanged();
    CustomGroup->setEnabled(RadioCustom->isChecked());
}

void TParameterForm::fillDivisionList(int primaryUnit)
{
    const QStringList& items = lists::divisions(primaryUnit);
    DivisionSize->clear();
    DivisionSize->addItems(items);
}

void TParameterForm::PrimaryUnitsChange()
{
    // The division selection keeps its position, not its value: index 12 is
    // "1.0" lb and "0.5" kg.
    session_->whileLoading([&] {
        const int keep = DivisionSize->currentIndex();
        fillDivisionList(PrimaryUnits->currentIndex());
        selectIndex(DivisionSize, keep);
    });
    // A new primary unit changes what is saved, so it counts as a change.
    session_->ParameterChanged();
}

void TParameterForm::PrintModeChange()
{
    // Interfaces and the Com1 print mode are changes like any other, also
    // when the file left the Com1 print mode without a selection.
    session_->ParameterChanged();
}

// ---- values ----

ParameterSet TParameterForm::currentValues() const
{
    ParameterSet s = shown_;
    for (const dalmet::ui::ParameterControl& c : parameterControls_)
        dalmet::ui::collectParameter(c, s);
    TicketPage->storeValues(&s);
    s.TempCom1 = CustomOutput->definition(0);
    s.TempCom2 = CustomOutput->definition(1);
    return s;
}

void TParameterForm::showValues(const ParameterSet& s)
{
    shown_ = s;
    // The division list of the set's unit, before its size is selected.
    fillDivisionList(s.PrimaryUnits);
    for (const dalmet::ui::ParameterControl& c : parameterControls_)
        dalmet::ui::showParameter(c, s);
    DateEdit->setText(dalmet::dateDisplayText(clock().date()));
    CustomGroup->setEnabled(s.RadioCustom);

    TicketPage->showValues(s);
    showKeptPages(s);
    showTime();
}

void TParameterForm::showKeptPages(const ParameterSet& s)
{
    CustomOutput->showDefinitions(s.TempCom1, s.TempCom2);
}

// ---- window ----

void TParameterForm::fillPrintModeLists()
{
    const QStringList mode1 = printMode1Items ? printMode1Items() : lists::printMode1();
    const QStringList mode2 = printMode2Items ? printMode2Items() : lists::printMode2();
    session_->whileLoading([&] {
        PrintMode1->clear();
        PrintMode1->addItems(mode1);
        PrintMode2->clear();
        PrintMode2->addItems(mode2);
    });
}

void TParameterForm::FormShow()
{
    if (ReloadRequest) {
        fillPrintModeLists();
        CustomOutput->setCustomOutputs(customOutputsLevel ? customOutputsLevel() : 1);
        DebugMonitorRunning = false;
        DebugAnyBus->setText(QStringLiteral("START DEBUG"));
    }
    session_->FormShow();
    TicketPage->clearGridSelection();
    if (TimeEdit->isEnabled())
        TimeEdit->setFocus();
}

int TParameterForm::execReloaded()
{
    ReloadRequest = true;
    return exec();
}

void TParameterForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    placeTimeTicker();
    FormShow();
}

void TParameterForm::placeTimeTicker()
{
    // The clock covers the list's text; only its drop-down button stays visible.
    QStyleOptionComboBox option;
    option.initFrom(TimeEdit);
    const QRect arrow = TimeEdit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                                          TimeEdit);
    const int width = arrow.isValid() && arrow.left() > 0 ? arrow.left() : TimeEdit->width() - 20;
    TimeTicker->setGeometry(0, 0, qMax(0, width), TimeEdit->height());
}

bool TParameterForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == TimeEdit && e->type() == QEvent::Resize)
        placeTimeTicker();
    else if (watched == TimeTicker && e->type() == QEvent::MouseButtonPress) {
        TimeEdit->showPopup(); // the list still opens from anywhere on it
        return true;
    } else if (watched == ErrorPanel && e->type() == QEvent::MouseButtonPress)
        ErrorPanel->hide();
    return QDialog::eventFilter(watched, e);
}

void TParameterForm::setTitle(const QString& title) { setWindowTitle(title); }

void TParameterForm::setBusy(bool busy)
{
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TParameterForm::beforeSave() { CustomOutput->prepareSave(); }

void TParameterForm::showLoadFailure(const QString& text)
{
    ErrorPanel->setText(text);
    ErrorPanel->show();
}

void TParameterForm::showDefaultPages()
{
    Pages->setCurrentWidget(ConfigurationPage);
    CustomOutput->Tabs->setCurrentWidget(CustomOutput->SettingsTab);
}

void TParameterForm::FileNewClick() { session_->FileNew(); }
void TParameterForm::FileOpenClick() { session_->FileOpen(); }
void TParameterForm::FileSaveClick() { session_->FileSave(SaveSender::SaveButton); }
void TParameterForm::FileSaveAsClick() { session_->FileSave(SaveSender::SaveAsButton); }

bool TParameterForm::FormCloseQuery()
{
    if (!session_->FormCloseQuery())
        return false;
    DebugMonitorRunning = false;
    DebugAnyBus->setText(QStringLiteral("START DEBUG"));
    return true;
}

void TParameterForm::ScreenCloseClick()
{
    if (FormCloseQuery())
        done(QDialog::Accepted);
}

void TParameterForm::reject()
{
    // The close box and Escape end here too (QDialog::closeEvent calls reject).
    if (FormCloseQuery())
        QDialog::reject();
}

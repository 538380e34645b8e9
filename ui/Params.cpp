#include "ui/Params.h"

#include "params/ParameterLists.h"
#include "params/TimeDisplay.h"
#include "platform/Prompter.h"
#include "ui/Forms.h"
#include "ui/ComPorts.h"
#include "ui/Main.h"
#include "ui/ParamsControls.h"
#include "ui/VersionLists.h"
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

TParameterForm::TParameterForm(QWidget* parent)
    : QDialog(parent)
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
    Pages->addTab(buildCalibrationPage(), QStringLiteral("Calib&ration"));
    Pages->addTab(buildFieldBusPage(), QStringLiteral("FieldBus / &4-20mA"));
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
    const auto common = [&](QComboBox* list) {
        connect(list, &QComboBox::currentIndexChanged, this, &TParameterForm::ParameterChanged);
    };
    for (QComboBox* list : {DisplayRate, ZeroRange, SleepMode, BackLight, TimeInSeconds, OperatingMode,
                            CustomResolution, PrintMode2, Com1Baud, Com1DataBits, Com1Parity, Com1StopBits, Com2Baud,
                            Com2DataBits, Com2Parity, Com2StopBits, AZTracking, MotionBand, DivisionSize, Filter,
                            AutoTareMode, NEBusBaud, NEBusType, NEBusEndian, _4to20_Enabled, _4to20_Mode})
        common(list);
    for (QLineEdit* edit : {CustomName, CustomFactor, ScaleCapacity, NEBusID, _4to20_Low, _4to20_High, Setpoint1,
                            Setpoint2})
        connect(edit, &QLineEdit::textChanged, this, &TParameterForm::ParameterChanged);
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
    TimeTicker->setText(dalmet::timeDisplayText(QTime::currentTime(), TimeEdit->currentIndex()));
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
    s.TimeEdit = TimeEdit->currentIndex();
    s.DisplayRate = DisplayRate->currentIndex();
    s.ZeroRange = ZeroRange->currentIndex();
    s.SleepMode = SleepMode->currentIndex();
    s.BackLight = BackLight->currentIndex();
    s.TimeInSeconds = TimeInSeconds->currentIndex();
    s.OperatingMode = OperatingMode->currentIndex();
    s.RadioLB = RadioLB->isChecked();
    s.RadioKG = RadioKG->isChecked();
    s.RadioGM = RadioGM->isChecked();
    s.RadioOZ = RadioOZ->isChecked();
    s.RadioLBOZ = RadioLBOZ->isChecked();
    s.RadioCustom = RadioCustom->isChecked();
    s.CustomName = CustomName->text();
    s.CustomFactor = CustomFactor->text();
    s.CustomResolution = CustomResolution->currentIndex();
    s.Interface1 = Interface1->currentIndex();
    s.PrintMode1 = PrintMode1->currentIndex();
    s.Com1Baud = Com1Baud->currentIndex();
    s.Com1Parity = Com1Parity->currentIndex();
    s.Com1StopBits = Com1StopBits->currentIndex();
    s.Com1DataBits = Com1DataBits->currentIndex();
    s.Interface2 = Interface2->currentIndex();
    s.PrintMode2 = PrintMode2->currentIndex();
    s.Com2Baud = Com2Baud->currentIndex();
    s.Com2Parity = Com2Parity->currentIndex();
    s.Com2StopBits = Com2StopBits->currentIndex();
    s.Com2DataBits = Com2DataBits->currentIndex();
    s.ScaleCapacity = ScaleCapacity->text();
    s.PrimaryUnits = PrimaryUnits->currentIndex();
    s.AZTracking = AZTracking->currentIndex();
    s.MotionBand = MotionBand->currentIndex();
    s.DivisionSize = DivisionSize->currentIndex();
    s.Filter = Filter->currentIndex();
    s.AutoTareMode = AutoTareMode->currentIndex();
    s.NEBusID = NEBusID->text();
    s.NEBusBaud = NEBusBaud->currentIndex();
    s.NEBusType = NEBusType->currentIndex();
    s.NEBusEndian = NEBusEndian->currentIndex();
    s.NEEthernet = NEEthernet->isChecked();
    s._4to20_Enabled = _4to20_Enabled->currentIndex();
    s._4to20_Low = _4to20_Low->text();
    s._4to20_High = _4to20_High->text();
    s._4to20_Mode = _4to20_Mode->currentIndex();
    s.Setpoint1 = Setpoint1->text();
    s.Setpoint2 = Setpoint2->text();
    TicketPage->storeValues(&s);
    s.TempCom1 = CustomOutput->definition(0);
    s.TempCom2 = CustomOutput->definition(1);
    return s;
}

void TParameterForm::showValues(const ParameterSet& s)
{
    shown_ = s;
    selectIndex(TimeEdit, s.TimeEdit);
    DateEdit->setText(dalmet::dateDisplayText(QDate::currentDate()));
    selectIndex(DisplayRate, s.DisplayRate);
    selectIndex(ZeroRange, s.ZeroRange);
    selectIndex(SleepMode, s.SleepMode);
    selectIndex(BackLight, s.BackLight);
    selectIndex(TimeInSeconds, s.TimeInSeconds);
    selectIndex(OperatingMode, s.OperatingMode);
    RadioLB->setChecked(s.RadioLB);
    RadioKG->setChecked(s.RadioKG);
    RadioGM->setChecked(s.RadioGM);
    RadioOZ->setChecked(s.RadioOZ);
    RadioLBOZ->setChecked(s.RadioLBOZ);
    RadioCustom->setChecked(s.RadioCustom);
    CustomGroup->setEnabled(s.RadioCustom);
    CustomName->setText(s.CustomName);
    CustomFactor->setText(s.CustomFactor);
    selectIndex(CustomResolution, s.CustomResolution);
    selectIndex(Interface1, s.Interface1);
    selectIndex(PrintMode1, s.PrintMode1);
    selectIndex(Com1Baud, s.Com1Baud);
    selectIndex(Com1Parity, s.Com1Parity);
    selectIndex(Com1StopBits, s.Com1StopBits);
    selectIndex(Com1DataBits, s.Com1DataBits);
    selectIndex(Interface2, s.Interface2);
    selectIndex(PrintMode2, s.PrintMode2);
    selectIndex(Com2Baud, s.Com2Baud);
    selectIndex(Com2Parity, s.Com2Parity);
    selectIndex(Com2StopBits, s.Com2StopBits);
    selectIndex(Com2DataBits, s.Com2DataBits);

    ScaleCapacity->setText(s.ScaleCapacity);
    selectIndex(AZTracking, s.AZTracking);
    selectIndex(MotionBand, s.MotionBand);
    selectIndex(Filter, s.Filter);
    selectIndex(AutoTareMode, s.AutoTareMode);
    selectIndex(PrimaryUnits, s.PrimaryUnits);
    fillDivisionList(s.PrimaryUnits);
    selectIndex(DivisionSize, s.DivisionSize);

    NEBusID->setText(s.NEBusID);
    selectIndex(NEBusBaud, s.NEBusBaud);
    selectIndex(NEBusType, s.NEBusType);
    selectIndex(NEBusEndian, s.NEBusEndian);
    (s.NEEthernet ? NEEthernet : NEFieldBus)->setChecked(true);
    selectIndex(_4to20_Enabled, s._4to20_Enabled);
    _4to20_Low->setText(s._4to20_Low);
    _4to20_High->setText(s._4to20_High);
    selectIndex(_4to20_Mode, s._4to20_Mode);
    Setpoint1->setText(s.Setpoint1);
    Setpoint2->setText(s.Setpoint2);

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
    const QStringList mode1 = ListsForm ? TListsForm::items(ListsForm->KX480Mode1List) : lists::printMode1();
    const QStringList mode2 = ListsForm ? TListsForm::items(ListsForm->KX480Mode2List) : lists::printMode2();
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
        CustomOutput->setCustomOutputs(ComForm ? ComForm->CustomOutputs : 1);
        DebugMonitorRunning = false;
        DebugAnyBus->setText(QStringLiteral("START DEBUG"));
    }
    session_->FormShow();
    TicketPage->clearGridSelection();
    if (TimeEdit->isEnabled())
        TimeEdit->setFocus();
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

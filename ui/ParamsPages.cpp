// The parameter editor's pages: which control sits where, with its caption,
// list and length limit.
#include "params/ParameterLists.h"
#include "ui/Params.h"
#include "ui/ParamsControls.h"
#include "ui/ticket/TicketPage.h"
#include "ui/customoutput/CustomOutputPage.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using dalmet::ui::limitedEdit;
using dalmet::ui::pickList;
namespace lists = dalmet::lists;

namespace {

// Units are check boxes, so several can be on at once, whatever their Radio names suggest. The
// object name must match the control name in the catalogue for parameterControls to find the box.
QCheckBox* unitBox(QWidget* parent, const char* name, const char* caption)
{
    auto* box = new QCheckBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// The form becomes the group's own layout, and a widget takes just one, so this suits groups that
// hold nothing but rows. Fields keep their preferred width when the page grows.
QFormLayout* formIn(QGroupBox* group)
{
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

// Fills the form's control members for this page and returns it without a parent, so the caller
// has to place it in one. It must run before buildCustomOutputPage, which passes on PrintMode1
// from here.
QWidget* TParameterForm::buildConfigurationPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);

    auto* params = new QGroupBox(QStringLiteral(" Params "), page);
    auto* pf = formIn(params);
    TimeEdit = pickList(params, "TimeEdit", lists::timeFormat());
    TimeEdit->setMinimumWidth(150);
    // The clock is a child of the Time list, not a row of the form, so it moves, hides and is
    // deleted with the list. No layout manages its position or size.
    TimeTicker = new QLineEdit(TimeEdit);
    TimeTicker->setObjectName(QStringLiteral("TimeTicker"));
    TimeTicker->setReadOnly(true);
    // Without focus, the clock leaves the keyboard to the list it lies on.
    TimeTicker->setFocusPolicy(Qt::NoFocus);
    // Events of both the clock and the list now pass through the form's eventFilter first, so that
    // function has to tell the two apart by the watched object.
    TimeTicker->installEventFilter(this);
    TimeEdit->installEventFilter(this);
    DateEdit = new QLineEdit(params);
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    DateEdit->setReadOnly(true);
    DateEdit->setMaximumWidth(150);
    DisplayRate = pickList(params, "DisplayRate", lists::displayRate());
    ZeroRange = pickList(params, "ZeroRange", lists::zeroRange());
    SleepMode = pickList(params, "SleepMode", lists::sleepMode());
    BackLight = pickList(params, "BackLight", lists::backlight());
    TimeInSeconds = pickList(params, "TimeInSeconds", lists::timeInSeconds());
    OperatingMode = pickList(params, "OperatingMode", lists::operatingMode());
    pf->addRow(QStringLiteral("Time"), TimeEdit);
    pf->addRow(QStringLiteral("Date"), DateEdit);
    pf->addRow(QStringLiteral("Display Rate"), DisplayRate);
    pf->addRow(QStringLiteral("Zero Range"), ZeroRange);
    pf->addRow(QStringLiteral("Sleep Mode"), SleepMode);
    pf->addRow(QStringLiteral("Backlight"), BackLight);
    pf->addRow(QStringLiteral("Time in Seconds"), TimeInSeconds);
    pf->addRow(QStringLiteral("Operating Mode"), OperatingMode);

    auto* units = new QGroupBox(QStringLiteral(" Units "), page);
    auto* ug = new QGridLayout(units);
    RadioLB = unitBox(units, "RadioLB", "lb");
    RadioOZ = unitBox(units, "RadioOZ", "oz");
    RadioLBOZ = unitBox(units, "RadioLBOZ", "lb-oz");
    RadioKG = unitBox(units, "RadioKG", "kg");
    RadioGM = unitBox(units, "RadioGM", "gm");
    RadioCustom = unitBox(units, "RadioCustom", "Custom");
    // The boxes run down the columns: lb, oz and lb-oz on the left, kg, gm and Custom on the
    // right.
    ug->addWidget(RadioLB, 0, 0);
    ug->addWidget(RadioOZ, 1, 0);
    ug->addWidget(RadioLBOZ, 2, 0);
    ug->addWidget(RadioKG, 0, 1);
    ug->addWidget(RadioGM, 1, 1);
    ug->addWidget(RadioCustom, 2, 1);

    // This group is kept in a member and given an object name, unlike the other groups here, so
    // code outside this function can reach it.
    CustomGroup = new QGroupBox(QStringLiteral(" Custom Units Details "), page);
    CustomGroup->setObjectName(QStringLiteral("CustomGroup"));
    auto* cf = formIn(CustomGroup);
    // Both limits count characters, and a decimal point uses up one of them: the factor 2.204623
    // just fits in 8. The edit does not check that the text is a number.
    CustomName = limitedEdit(CustomGroup, "CustomName", 8);
    CustomFactor = limitedEdit(CustomGroup, "CustomFactor", 8);
    CustomResolution = pickList(CustomGroup, "CustomResolution", lists::customResolution());
    cf->addRow(QStringLiteral("Name"), CustomName);
    cf->addRow(QStringLiteral("Factor"), CustomFactor);
    cf->addRow(QStringLiteral("Resolution"), CustomResolution);

    // Builds the group of one serial port. Port 1 selects the Com1 members, names and lists, and
    // any other number selects those of Com2.
    const auto comGroup = [&](const char* title, int port) {
        auto* group = new QGroupBox(QLatin1String(title), page);
        auto* f = formIn(group);
        // These are references to the member pointers, so the assignments below fill Interface1,
        // PrintMode1 and the rest. With plain pointer copies the members would stay null and later
        // uses of them would fail.
        QComboBox*& iface = port == 1 ? Interface1 : Interface2;
        QComboBox*& mode = port == 1 ? PrintMode1 : PrintMode2;
        QComboBox*& baud = port == 1 ? Com1Baud : Com2Baud;
        QComboBox*& data = port == 1 ? Com1DataBits : Com2DataBits;
        QComboBox*& parity = port == 1 ? Com1Parity : Com2Parity;
        QComboBox*& stop = port == 1 ? Com1StopBits : Com2StopBits;
        // The name has to be chosen by port along with the member. If both groups used one name,
        // findChild would return the same widget for two parameters.
        iface = pickList(group, port == 1 ? "Interface1" : "Interface2",
                         port == 1 ? lists::interface1() : lists::interface2());
        mode = pickList(group, port == 1 ? "PrintMode1" : "PrintMode2",
                        port == 1 ? lists::printMode1() : lists::printMode2());
        // This sets how many rows the open list shows before it scrolls; it does not limit the
        // items.
        mode->setMaxVisibleItems(port == 1 ? 14 : 7);
        baud = pickList(group, port == 1 ? "Com1Baud" : "Com2Baud", lists::baud());
        data = pickList(group, port == 1 ? "Com1DataBits" : "Com2DataBits", lists::dataBits());
        parity = pickList(group, port == 1 ? "Com1Parity" : "Com2Parity", lists::parity());
        stop = pickList(group, port == 1 ? "Com1StopBits" : "Com2StopBits", lists::stopBits());
        f->addRow(QStringLiteral("Interface"), iface);
        f->addRow(QStringLiteral("Print Mode"), mode);
        f->addRow(QStringLiteral("Baud"), baud);
        f->addRow(QStringLiteral("Data Bits"), data);
        f->addRow(QStringLiteral("Parity"), parity);
        f->addRow(QStringLiteral("Stop Bits"), stop);
        return group;
    };

    // Units and the custom unit details share one grid cell beside Params, and the stretch below
    // keeps them at its top.
    auto* right = new QVBoxLayout;
    right->addWidget(units);
    right->addWidget(CustomGroup);
    right->addStretch();
    grid->addWidget(params, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(comGroup(" Com1 ", 1), 1, 0);
    grid->addWidget(comGroup(" Com2 ", 2), 1, 1);
    // Row 2 and column 2 hold no widgets. They take up the spare space, so the four areas stay
    // together at the top left when the window grows.
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(2, 1);
    return page;
}

// Creates the controls for capacity, units and filtering. It has to run before
// buildCustomOutputPage, which hands over PrimaryUnits and DivisionSize as they are at that
// moment.
QWidget* TParameterForm::buildCalibrationPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* group = new QGroupBox(page);
    auto* f = formIn(group);
    ScaleCapacity = limitedEdit(group, "ScaleCapacity", 6);
    PrimaryUnits = pickList(group, "PrimaryUnits", lists::primaryUnits());
    AZTracking = pickList(group, "AZTracking", lists::zeroTracking());
    // The motion band offers the same items as auto zero tracking, so a change to
    // lists::zeroTracking() alters both lists.
    MotionBand = pickList(group, "MotionBand", lists::zeroTracking());
    // The list starts with the lb divisions, and nothing in this function ties it to the unit
    // selected in PrimaryUnits.
    DivisionSize = pickList(group, "DivisionSize", lists::lbDivisions());
    DivisionSize->setMaxVisibleItems(18);
    Filter = pickList(group, "Filter", lists::digitalFilter());
    AutoTareMode = pickList(group, "AutoTareMode", lists::autoTare());
    f->addRow(QStringLiteral("Scale Capacity"), ScaleCapacity);
    f->addRow(QStringLiteral("Primary Units"), PrimaryUnits);
    f->addRow(QStringLiteral("Auto Zero Tracking"), AZTracking);
    f->addRow(QStringLiteral("Motion Band"), MotionBand);
    f->addRow(QStringLiteral("Division Size"), DivisionSize);
    f->addRow(QStringLiteral("Digital Filter"), Filter);
    f->addRow(QStringLiteral("Auto Tare"), AutoTareMode);
    // The stretch beside the group and the one below it keep the group at its own size in the top
    // left corner.
    auto* row = new QHBoxLayout;
    row->addWidget(group);
    row->addStretch();
    outer->addLayout(row);
    outer->addStretch();
    return page;
}

// Places the bus settings, the 4-20mA output, the setpoints and the debug line on one page. The
// debug members set here are used unchecked by debugCaption, setDebugCaption and setDebugLine, so
// the page must exist before those are called.
QWidget* TParameterForm::buildFieldBusPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* grid = new QGridLayout;

    auto* bus = new QGroupBox(QStringLiteral(" FieldBus "), page);
    auto* bv = new QVBoxLayout(bus);
    // formIn cannot be used here, because bv is already the layout of this group. The form is
    // nested in it, with the Network box below.
    auto* bf = new QFormLayout;
    bf->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    NEBusID = limitedEdit(bus, "NEBusID", 3);
    NEBusBaud = pickList(bus, "NEBusBaud", lists::busBaud());
    NEBusType = pickList(bus, "NEBusType", lists::busDataType());
    NEBusEndian = pickList(bus, "NEBusEndian", lists::busEndian());
    bf->addRow(QStringLiteral("Node Address"), NEBusID);
    bf->addRow(QStringLiteral("Baud Rate"), NEBusBaud);
    bf->addRow(QStringLiteral("Data Type"), NEBusType);
    bf->addRow(QStringLiteral("Endian"), NEBusEndian);
    bv->addLayout(bf);
    // The two options need a parent of their own. Qt makes option buttons with the same parent
    // exclusive, and showParameter looks for the partner among that parent's direct children. It
    // checks the first other option it finds, so a third button in this box would make switching
    // off ambiguous.
    auto* network = new QGroupBox(QStringLiteral(" Network "), bus);
    auto* nl = new QHBoxLayout(network);
    NEFieldBus = new QRadioButton(QStringLiteral("Field Bus"), network);
    NEFieldBus->setObjectName(QStringLiteral("NEFieldBus"));
    NEEthernet = new QRadioButton(QStringLiteral("Ethernet"), network);
    NEEthernet->setObjectName(QStringLiteral("NEEthernet"));
    // One option starts checked, so the pair has a definite state before values are shown. From
    // then on a click can move the check but not clear it.
    NEFieldBus->setChecked(true);
    nl->addWidget(NEFieldBus);
    nl->addWidget(NEEthernet);
    bv->addWidget(network);

    auto* ma = new QGroupBox(QStringLiteral(" 4-20mA "), page);
    auto* mf = formIn(ma);
    // The leading underscore is part of the object name as well as of the member, and the
    // catalogue's control name has to match it exactly.
    _4to20_Enabled = pickList(ma, "_4to20_Enabled", lists::enable420());
    _4to20_Low = limitedEdit(ma, "_4to20_Low", 6);
    _4to20_High = limitedEdit(ma, "_4to20_High", 6);
    _4to20_Mode = pickList(ma, "_4to20_Mode", lists::mode420());
    mf->addRow(QStringLiteral("Enable 4-20mA"), _4to20_Enabled);
    mf->addRow(QStringLiteral("Low Weight"), _4to20_Low);
    mf->addRow(QStringLiteral("High Weight"), _4to20_High);
    mf->addRow(QStringLiteral("Mode"), _4to20_Mode);

    auto* sp = new QGroupBox(QStringLiteral(" Setpoints "), page);
    auto* sf = formIn(sp);
    Setpoint1 = limitedEdit(sp, "Setpoint1", 6);
    Setpoint2 = limitedEdit(sp, "Setpoint2", 6);
    sf->addRow(QStringLiteral("Setpoint 1"), Setpoint1);
    sf->addRow(QStringLiteral("Setpoint 2"), Setpoint2);

    // The bus group spans both rows on the left, with 4-20mA and Setpoints stacked to its right.
    grid->addWidget(bus, 0, 0, 2, 1);
    grid->addWidget(ma, 0, 1);
    grid->addWidget(sp, 1, 1);
    grid->setColumnStretch(2, 1);
    outer->addLayout(grid);
    outer->addStretch();

    // The fieldbus debug monitor: the button and the reply line.
    auto* debug = new QHBoxLayout;
    // The caption also tells the monitor's state: debugCaption returns this text, and
    // stopDebugMonitorForTransfer puts the same words back. Change them together.
    DebugAnyBus = new QPushButton(QStringLiteral("START DEBUG"), page);
    DebugAnyBus->setObjectName(QStringLiteral("DebugAnyBus"));
    // In a dialog a push button is an automatic default, so Enter pressed in an edit could
    // otherwise click this one.
    DebugAnyBus->setAutoDefault(false);
    DebugList = new QLineEdit(page);
    DebugList->setObjectName(QStringLiteral("DebugList"));
    // Read-only stops typing but not setText, which is how setDebugLine fills the field.
    DebugList->setReadOnly(true);
    DebugList->setMinimumWidth(657);
    debug->addWidget(DebugAnyBus);
    // The stretch factor gives the reply line the width the button leaves, and the minimum above
    // keeps it at least 657 wide.
    debug->addWidget(DebugList, 1);
    outer->addLayout(debug);
    return page;
}

// The designer works with controls of other pages, so buildConfigurationPage and
// buildCalibrationPage must have run, or it would be given null pointers. session_ must be set as
// well, since it is dereferenced here.
QWidget* TParameterForm::buildCustomOutputPage()
{
    CustomOutput = new CustomOutputPage(*session_, PrintMode1, PrimaryUnits, DivisionSize);
    return CustomOutput;
}

// Like the custom output page, this one needs session_ to exist already, but it takes no controls
// from the other pages.
QWidget* TParameterForm::buildTicketPage()
{
    TicketPage = new TTicketPage(*session_);
    return TicketPage;
}

// Creates the file and transfer buttons and connects them to their handlers. The calls below set
// the order on the bar.
QWidget* TParameterForm::buildButtonBar()
{
    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    // The button is passed as a reference to the member pointer, so the call fills FileNew and the
    // others. The handlers take no arguments, and Qt drops the checked flag that clicked carries.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption, void (TParameterForm::*click)()) {
        b = new QPushButton(QString::fromLatin1(caption), bar);
        b->setObjectName(QLatin1String(name));
        // Without this, Enter in one of the editor's fields could trigger a button such as New or
        // Download.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, click);
        layout->addWidget(b);
    };
    // The letter after the ampersand works with Alt and must differ within the window. Save has S,
    // so Save As uses V, and New uses W; Compare and Restore have none.
    button(FileNew, "FileNew", "Ne&w", &TParameterForm::FileNewClick);
    button(FileOpen, "FileOpen", "&Open", &TParameterForm::FileOpenClick);
    button(FileSave, "FileSave", "&Save", &TParameterForm::FileSaveClick);
    button(FileSaveAs, "FileSaveAs", "Sa&ve As", &TParameterForm::FileSaveAsClick);
    button(FileUpload, "FileUpload", "&Upload", &TParameterForm::FileUploadClick);
    button(FileDownload, "FileDownload", "&Download", &TParameterForm::FileDownloadClick);
    button(FileCompare, "FileCompare", "Compare...", &TParameterForm::FileCompareClick);
    button(FileRestore, "FileRestore", "Restore...", &TParameterForm::FileRestoreClick);
    button(ScreenClose, "ScreenClose", "E&xit", &TParameterForm::ScreenCloseClick);
    return bar;
}

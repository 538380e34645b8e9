/*
 * Builds the port setup dialog and moves settings between its controls and Port.Ini. The
 * constructor makes the controls, connects them and then loads the file through setSettings;
 * settings reads the controls back, and the Close button writes that result. One port number
 * stands for either a serial device or a network address, and the radio buttons decide which rows
 * show and which of the two deviceForPort answers with. Until the user picks or types a device,
 * editing the port number brings up the device mapped to it.
 */
#include "ui/ComPorts.h"

#include "platform/QtSerialPort.h"
#include "platform/gui/NoControlCharacters.h"
#include "station/Station.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QRadioButton>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace dalmet;

namespace {
// The typing limit of the port number; a longer number read from Port.Ini is
// shown whole.
constexpr int kComNoTypedLength = 3;
// The Protocol list, in this order.
const QStringList kProtocolItems{QStringLiteral("RFC 2217"), QStringLiteral("Raw TCP")};

QComboBox* makeList(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}
} // namespace

TComForm::TComForm(dalmet::Station* station, QWidget* parent)
    : QDialog(parent)
    , station_(station)
    , iniPath_(portIniPath())
{
    // Called when the dialog is shown, not during construction, so a replacement set in between
    // takes effect.
    listDevices = &detectedSerialDevices;
    setObjectName(QStringLiteral("ComForm"));
    setWindowTitle(QStringLiteral("Communications Port Setup"));
    setModal(true);

    auto* outer = new QVBoxLayout(this);
    auto* header = new QLabel(QStringLiteral("Port Settings"), this);
    header->setObjectName(QStringLiteral("HeaderPanel"));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("background:#1c3f8c;color:white;font-weight:bold;padding:6px;"));
    outer->addWidget(header);

    auto* form = new QFormLayout();
    form_ = form;
    ComNo = new QLineEdit(this);
    ComNo->setObjectName(QStringLiteral("ComNo"));
    ComNo->setMaxLength(kComNoTypedLength);
    form->addRow(QStringLiteral("Com Port"), ComNo);

    SerialChoice = new QRadioButton(QStringLiteral("Serial port"), this);
    SerialChoice->setObjectName(QStringLiteral("SerialChoice"));
    NetworkChoice = new QRadioButton(QStringLiteral("Network device"), this);
    NetworkChoice->setObjectName(QStringLiteral("NetworkChoice"));
    NetworkChoice->setToolTip(QStringLiteral("A serial device server on the network (for example ser2net)"));
    auto* choices = new QButtonGroup(this);
    choices->addButton(SerialChoice);
    choices->addButton(NetworkChoice);
    // Checked before the toggled handler is connected, so nothing reacts yet; FormCreate sets the
    // loaded choice.
    SerialChoice->setChecked(true);
    auto* choiceRow = new QHBoxLayout();
    choiceRow->addWidget(SerialChoice);
    choiceRow->addWidget(NetworkChoice);
    choiceRow->addStretch();
    form->addRow(QStringLiteral("Connection"), choiceRow);

    Device = new QComboBox(this);
    Device->setObjectName(QStringLiteral("Device"));
    Device->setEditable(true);
    Device->setToolTip(QStringLiteral("The serial device behind this port number"));
    // Without this, Enter would add typed text as an item with no device behind it, and
    // chosenDevice would then find that item and return an empty string.
    Device->setInsertPolicy(QComboBox::NoInsert);
    // Together with the size policy this fixes the width at 56 characters plus the icon, so a long
    // device name does not stretch the dialog.
    Device->setMinimumContentsLength(56);
    Device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DeviceLabel = new QLabel(QStringLiteral("Device"), this);
    form->addRow(DeviceLabel, Device);

    Host = new QLineEdit(this);
    Host->setObjectName(QStringLiteral("Host"));
    Host->setToolTip(QStringLiteral("The device server's name or IP address"));
    form->addRow(QStringLiteral("Host"), Host);
    TcpPort = new QLineEdit(this);
    TcpPort->setObjectName(QStringLiteral("TcpPort"));
    TcpPort->setValidator(new QIntValidator(1, 65535, TcpPort));
    TcpPort->setMaxLength(5);
    TcpPort->setToolTip(QStringLiteral("The TCP port the device server serves this line on"));
    form->addRow(QStringLiteral("TCP Port"), TcpPort);
    Protocol = makeList(this, QStringLiteral("Protocol"), kProtocolItems);
    Protocol->setToolTip(QStringLiteral("RFC 2217 sets the server's line from these settings; raw TCP leaves the "
                                        "line as the server has it"));
    form->addRow(QStringLiteral("Protocol"), Protocol);

    BaudRate = makeList(this, QStringLiteral("BaudRate"), baudItems());
    form->addRow(QStringLiteral("Baud Rate"), BaudRate);
    DataBits = makeList(this, QStringLiteral("DataBits"), dataBitsItems());
    form->addRow(QStringLiteral("Data Bits"), DataBits);
    Parity = makeList(this, QStringLiteral("Parity"), parityItems());
    form->addRow(QStringLiteral("Parity"), Parity);
    StopBits = makeList(this, QStringLiteral("StopBits"), stopBitsItems());
    form->addRow(QStringLiteral("Stop Bits"), StopBits);
    Mode = makeList(this, QStringLiteral("Mode"), modeItems());
    form->addRow(QStringLiteral("Mode"), Mode);
    AppVersion = makeList(this, QStringLiteral("AppVersion"), appVersionItems());
    auto* versionLabel = new QLabel(QStringLiteral("Version"), this);
    form->addRow(versionLabel, AppVersion);
    // The row is hidden, yet its index still passes through setSettings and settings, so the value
    // loaded from Port.Ini is kept on saving.
    versionLabel->hide();
    AppVersion->hide();
    outer->addLayout(form);
    // After any validator of their own: a pasted line break must not reach Port.Ini.
    refuseControlCharacters(ComNo);
    refuseControlCharacters(Device);
    refuseControlCharacters(Host);

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    outer->addWidget(CloseButton);

    connect(CloseButton, &QPushButton::clicked, this, &TComForm::CloseButtonClick);
    // textEdited and activated fire for the user's actions and not for setText or setEditText, so
    // loading settings does not count as picking a device.
    connect(ComNo, &QLineEdit::textEdited, this, &TComForm::comNoEdited);
    connect(Device, &QComboBox::activated, this, &TComForm::devicePicked);
    connect(Device->lineEdit(), &QLineEdit::textEdited, this, [this] { devicePicked_ = true; });
    // toggled also fires when setSettings changes the choice, so a loaded network choice gets a
    // usable port number too.
    connect(NetworkChoice, &QRadioButton::toggled, this, [this](bool network) {
        // The link opens only with a port number.
        if (network && leadingNumber(ComNo->text()) <= 0)
            ComNo->setText(QStringLiteral("1"));
        showConnectionRows();
    });

    // Comes last because loading fills the controls and relies on the toggled handler above.
    FormCreate();
}

void TComForm::FormCreate()
{
    setSettings(loadPortSettings(iniPath_));
    if (station_)
        station_->portSettingsLoaded();
}

void TComForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    FormActivate();
}

void TComForm::FormActivate()
{
    // Each showing starts with no device picked, so the port number leads the Device field again
    // until the user chooses one.
    devicePicked_ = false;
    refreshDetectedPorts();
    ComNo->setFocus();
}

// The device field has two meanings: the network address as a URL when the network is chosen,
// otherwise the serial device under its stable name. The lists are stored by index, so reordering
// their items would change what a saved number means.
PortSettings TComForm::settings() const
{
    PortSettings s;
    s.comNo = ComNo->text();
    s.baud = BaudRate->currentIndex();
    s.parity = Parity->currentIndex();
    s.dataBits = DataBits->currentIndex();
    s.stopBits = StopBits->currentIndex();
    s.mode = Mode->currentIndex();
    s.appVersion = AppVersion->currentIndex();
    s.customOutputs = CustomOutputs;
    s.network = networkChoice();
    s.device = s.network.chosen ? s.network.url() : stableDeviceName(chosenDevice());
    return s;
}

// The port number goes in before the connection choice, because the toggled handler looks at it.
// When the network is chosen, s.device is not shown, as settings puts a URL there; the serial
// device is looked up from Port.Ini instead.
void TComForm::setSettings(const PortSettings& s)
{
    // The limit is raised before the text is set, since a line edit cuts text longer than its
    // limit: "12345" gives a limit of 5, "7" leaves it at 3.
    ComNo->setMaxLength(qMax(kComNoTypedLength, int(s.comNo.size())));
    ComNo->setText(s.comNo);
    BaudRate->setCurrentIndex(s.baud);
    Parity->setCurrentIndex(s.parity);
    DataBits->setCurrentIndex(s.dataBits);
    StopBits->setCurrentIndex(s.stopBits);
    Mode->setCurrentIndex(s.mode);
    AppVersion->setCurrentIndex(s.appVersion);
    CustomOutputs = s.customOutputs;
    NetworkChoice->setChecked(s.network.chosen);
    SerialChoice->setChecked(!s.network.chosen);
    Host->setText(s.network.host);
    TcpPort->setText(s.network.tcpPort > 0 ? QString::number(s.network.tcpPort) : QString());
    Protocol->setCurrentIndex(s.network.protocol == NetworkProtocol::RawTcp ? 1 : 0);
    // The Device row shows the serial device even while the network is chosen.
    Device->setEditText(s.network.chosen ? dalmet::deviceForSerialPort(iniPath_, leadingNumber(s.comNo)) : s.device);
    // Needed even with the handler connected: toggled stays silent when the loaded choice equals
    // the current one.
    showConnectionRows();
}

// An empty TCP port reads as 0, which setSettings shows as an empty field again. Index 1 must stay
// the raw TCP entry of kProtocolItems.
NetworkDeviceChoice TComForm::networkChoice() const
{
    NetworkDeviceChoice n;
    n.chosen = NetworkChoice->isChecked();
    n.host = Host->text().trimmed();
    n.tcpPort = TcpPort->text().toInt();
    n.protocol = Protocol->currentIndex() == 1 ? NetworkProtocol::RawTcp : NetworkProtocol::Rfc2217;
    return n;
}

// Hiding by row takes the label along with its field.
void TComForm::showConnectionRows()
{
    const bool network = NetworkChoice->isChecked();
    form_->setRowVisible(Device, !network);
    form_->setRowVisible(Host, network);
    form_->setRowVisible(TcpPort, network);
    form_->setRowVisible(Protocol, network);
}

// With "12345" loaded the limit starts at 5; deleting a digit makes it 4, the next makes it 3, and
// there it stays.
void TComForm::comNoEdited()
{
    // The limit shrinks back to the typing limit as a long loaded number is
    // shortened; it never lets the user type past it.
    if (ComNo->maxLength() > kComNoTypedLength)
        ComNo->setMaxLength(qMax(kComNoTypedLength, int(ComNo->text().size())));
    if (!devicePicked_)
        Device->setEditText(dalmet::deviceForSerialPort(iniPath_, leadingNumber(ComNo->text())));
}

// By the time this runs the combo box has put the item's display text into the edit, so the device
// stored with the item replaces it. The pick counts even when the item holds no device.
void TComForm::devicePicked(int index)
{
    // The list shows the short name beside the device; the edit holds the
    // device alone.
    const QString device = Device->itemData(index).toString();
    if (!device.isEmpty())
        Device->setEditText(device);
    devicePicked_ = true;
}

// The text is compared with the display texts first, for an edit that still holds one. After
// devicePicked it normally holds the device itself, which matches no item and is returned as
// typed, without outer spaces.
QString TComForm::chosenDevice() const
{
    const QString text = Device->currentText().trimmed();
    for (int i = 0; i < Device->count(); ++i)
        if (Device->itemText(i) == text)
            return Device->itemData(i).toString();
    return text;
}

// With the network chosen, any positive number gives the same URL and others give an empty string.
// With a serial port, the dialog's device answers just for the number shown: with 3 in the field,
// asking for 4 goes to the Port.Ini lookup, as does an empty Device field.
QString TComForm::deviceForPort(int portNumber) const
{
    if (NetworkChoice->isChecked())
        return portNumber > 0 ? networkChoice().url() : QString();
    const QString chosen = chosenDevice();
    if (portNumber > 0 && portNumber == leadingNumber(ComNo->text()) && !chosen.isEmpty())
        return chosen;
    return dalmet::deviceForSerialPort(iniPath_, portNumber);
}

void TComForm::refreshDetectedPorts()
{
    // Clearing an editable list empties its edit, and the first item added becomes current and
    // fills it. The text is therefore saved here and put back at the end.
    const QString current = Device->currentText();
    Device->clear();
    for (const SerialDeviceChoice& c : listDevices())
        Device->addItem(c.displayText(), c.device);
    // Stable names are long and differ at their ends: show them whole.
    Device->view()->setTextElideMode(Qt::ElideNone);
    // The popup is widened to its longest entry, with 24 pixels to spare, because the box itself
    // keeps its fixed width.
    Device->view()->setMinimumWidth(Device->view()->sizeHintForColumn(0) + 24);
    Device->setEditText(current);
}

void TComForm::CloseButtonClick()
{
    savePortSettings(iniPath_, settings());
    accept();
}

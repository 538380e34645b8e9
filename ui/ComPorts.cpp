#include "ui/ComPorts.h"

#include "platform/QtSerialPort.h"
#include "platform/gui/NoControlCharacters.h"
#include "station/Station.h"

#include <QAbstractItemView>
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
    ComNo = new QLineEdit(this);
    ComNo->setObjectName(QStringLiteral("ComNo"));
    ComNo->setMaxLength(kComNoTypedLength);
    form->addRow(QStringLiteral("Com Port"), ComNo);

    Device = new QComboBox(this);
    Device->setObjectName(QStringLiteral("Device"));
    Device->setEditable(true);
    Device->setToolTip(QStringLiteral("The serial device behind this port number"));
    Device->setInsertPolicy(QComboBox::NoInsert);
    Device->setMinimumContentsLength(56);
    Device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    DeviceLabel = new QLabel(QStringLiteral("Device"), this);
    form->addRow(DeviceLabel, Device);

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
    versionLabel->hide();
    AppVersion->hide();
    outer->addLayout(form);
    // After any validator of their own: a pasted line break must not reach Port.Ini.
    refuseControlCharacters(ComNo);
    refuseControlCharacters(Device);

    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton->setDefault(true);
    outer->addWidget(CloseButton);

    connect(CloseButton, &QPushButton::clicked, this, &TComForm::CloseButtonClick);
    connect(ComNo, &QLineEdit::textEdited, this, &TComForm::comNoEdited);
    connect(Device, &QComboBox::activated, this, &TComForm::devicePicked);
    connect(Device->lineEdit(), &QLineEdit::textEdited, this, [this] { devicePicked_ = true; });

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
    devicePicked_ = false;
    refreshDetectedPorts();
    ComNo->setFocus();
}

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
    s.device = stableDeviceName(chosenDevice());
    return s;
}

void TComForm::setSettings(const PortSettings& s)
{
    ComNo->setMaxLength(qMax(kComNoTypedLength, int(s.comNo.size())));
    ComNo->setText(s.comNo);
    BaudRate->setCurrentIndex(s.baud);
    Parity->setCurrentIndex(s.parity);
    DataBits->setCurrentIndex(s.dataBits);
    StopBits->setCurrentIndex(s.stopBits);
    Mode->setCurrentIndex(s.mode);
    AppVersion->setCurrentIndex(s.appVersion);
    CustomOutputs = s.customOutputs;
    Device->setEditText(s.device);
}

void TComForm::comNoEdited()
{
    // The limit shrinks back to the typing limit as a long loaded number is
    // shortened; it never lets the user type past it.
    if (ComNo->maxLength() > kComNoTypedLength)
        ComNo->setMaxLength(qMax(kComNoTypedLength, int(ComNo->text().size())));
    if (!devicePicked_)
        Device->setEditText(dalmet::deviceForPort(iniPath_, leadingNumber(ComNo->text())));
}

void TComForm::devicePicked(int index)
{
    // The list shows the short name beside the device; the edit holds the
    // device alone.
    const QString device = Device->itemData(index).toString();
    if (!device.isEmpty())
        Device->setEditText(device);
    devicePicked_ = true;
}

QString TComForm::chosenDevice() const
{
    const QString text = Device->currentText().trimmed();
    for (int i = 0; i < Device->count(); ++i)
        if (Device->itemText(i) == text)
            return Device->itemData(i).toString();
    return text;
}

QString TComForm::deviceForPort(int portNumber) const
{
    const QString chosen = chosenDevice();
    if (portNumber > 0 && portNumber == leadingNumber(ComNo->text()) && !chosen.isEmpty())
        return chosen;
    return dalmet::deviceForPort(iniPath_, portNumber);
}

void TComForm::refreshDetectedPorts()
{
    const QString current = Device->currentText();
    Device->clear();
    for (const SerialDeviceChoice& c : listDevices())
        Device->addItem(c.displayText(), c.device);
    // Stable names are long and differ at their ends: show them whole.
    Device->view()->setTextElideMode(Qt::ElideNone);
    Device->view()->setMinimumWidth(Device->view()->sizeHintForColumn(0) + 24);
    Device->setEditText(current);
}

void TComForm::CloseButtonClick()
{
    savePortSettings(iniPath_, settings());
    accept();
}

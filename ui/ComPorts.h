#pragma once
// "Communications Port Setup": the link's serial settings, kept in Port.Ini.
// Creating the dialog loads (or creates) Port.Ini; "Close" saves; the close
// box keeps the change for this run without saving.
#include "link/PortSettings.h"
#include "platform/SerialDevices.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFormLayout;
class QLabel;
class QRadioButton;
class QLineEdit;
class QPushButton;
namespace dalmet {
class Station;
}

class TComForm : public QDialog {
    Q_OBJECT
public:
    // The station is told when the settings are loaded; none in tests of
    // the dialog alone.
    explicit TComForm(dalmet::Station* station, QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate();
    void CloseButtonClick();

    // What the controls hold now.
    dalmet::PortSettings settings() const;
    void setSettings(const dalmet::PortSettings& s);
    // The device the link opens for a port number: the one shown in the dialog
    // for its current port, else Port.Ini's mapping or the default.
    QString deviceForPort(int portNumber) const;
    // Refreshes the list of serial ports the system reports.
    void refreshDetectedPorts();
    // The device the Device control names: a listed item's device, or the
    // path as typed.
    QString chosenDevice() const;
    QString iniPath() const { return iniPath_; }
    // Where the Device list comes from: the system's serial ports (tests
    // put their own here).
    std::function<QList<dalmet::SerialDeviceChoice>()> listDevices;

    QLineEdit* ComNo = nullptr;
    QComboBox* BaudRate = nullptr;
    QComboBox* Parity = nullptr;
    QComboBox* DataBits = nullptr;
    QComboBox* StopBits = nullptr;
    QComboBox* Mode = nullptr;
    QComboBox* AppVersion = nullptr;
    QComboBox* Device = nullptr;
    QLabel* DeviceLabel = nullptr;
    // A serial port on this PC, or a device server on the network.
    QRadioButton* SerialChoice = nullptr;
    QRadioButton* NetworkChoice = nullptr;
    QLineEdit* Host = nullptr;
    QLineEdit* TcpPort = nullptr;
    QComboBox* Protocol = nullptr;
    QPushButton* CloseButton = nullptr;
    // Program-wide Custom Outputs level.
    int CustomOutputs = 1;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void comNoEdited();
    // Shows the rows of the connection chosen.
    void showConnectionRows();
    dalmet::NetworkDeviceChoice networkChoice() const;
    void devicePicked(int index);
    // The station whose link opens with these settings.
    dalmet::Station* station_;
    QFormLayout* form_ = nullptr;
    QString iniPath_;
    // The user chose a device since the dialog was shown: typing the port
    // number then keeps it instead of showing that number's mapping.
    bool devicePicked_ = false;
};

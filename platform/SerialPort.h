#pragma once
// The serial port model the link and the firmware update are written against:
// settings, open/close, buffer flushes and counts, reads and writes, and
// notifications ("triggers") delivered on the UI thread:
//   - Avail: bytes are waiting (count = bytes in the input buffer),
//   - Data: a data trigger's text arrived (matched case-insensitively, also
//     across read boundaries, whether or not anyone reads the bytes),
//   - Timer: a timer trigger armed with n ticks of 55 ms ran out (once).
// Incoming bytes are kept in the model's own input buffer until read.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <map>

class QTimer;

namespace dalmet {

enum class TriggerKind { Avail, Data, Timer, Other };
enum class PortParity { None, Even, Odd };
// Why the last open() failed, as far as the system tells.
enum class OpenFailure { None, NoDevice, NoPermission, Busy, Other };

constexpr int kTickMs = 55;
// How often a device lost while open is looked for again.
constexpr int kReturnCheckMs = 500;

class SerialPort : public QObject {
    Q_OBJECT
public:
    explicit SerialPort(QObject* parent = nullptr);
    ~SerialPort() override;

    // Settings; they take effect at the next open(). A line setting changed
    // while open is also handed to lineSettingsChanged() (a device server
    // sets its line at once; a local port waits for the next open).
    int portNumber() const { return portNumber_; }
    void setPortNumber(int n) { portNumber_ = n; }
    int baud() const { return baud_; }
    void setBaud(int b) { changeLine(baud_, b); }
    PortParity parity() const { return parity_; }
    void setParity(PortParity p) { changeLine(parity_, p); }
    int dataBits() const { return dataBits_; }
    void setDataBits(int b) { changeLine(dataBits_, b); }
    int stopBits() const { return stopBits_; }
    void setStopBits(int b) { changeLine(stopBits_, b); }

    // Opens with the current settings. False (and errorString(),
    // openFailure()) on failure.
    bool open();
    void close();
    bool isOpen() const { return open_; }
    QString errorString() const { return error_; }
    OpenFailure openFailure() const { return failure_; }
    // The device the current settings open (a path for a real port).
    virtual QString deviceName() const { return QStringLiteral("COM%1").arg(portNumber_); }

    // After the device failed while open, the port looks for it every
    // kReturnCheckMs and emits lineBack() while it is present and the port is
    // closed. The watch ends when the port opens again, or when an open of
    // another device fails: a device that never opened is not waited for.
    bool watchingForReturn() const { return !lostDevice_.isEmpty(); }
    void stopWatchingForReturn();
    QString lostDevice() const { return lostDevice_; }

    bool flushInBuffer();
    bool flushOutBuffer();
    int inBuffUsed() const { return int(input_.size()); }
    virtual int outBuffUsed() const { return 0; }

    // Reads take from the front of the input buffer.
    bool getChar(char* c);
    QByteArray getBlock(int n);
    bool putChar(char c);
    bool putString(const QByteArray& bytes);

    // Triggers. Handles are non-zero 16-bit numbers; 0 means "not installed".
    quint16 addDataTrigger(const QByteArray& text);
    quint16 addTimerTrigger();
    // Arms (enable) or disarms a timer trigger; arming again restarts it.
    bool setTimerTrigger(quint16 handle, int ticks, bool enable);
    void removeTrigger(quint16 handle);
    bool isTimerArmed(quint16 handle) const;

Q_SIGNALS:
    // One signal for every kind, as the receive handlers expect.
    void trigger(dalmet::TriggerKind kind, quint16 handle, int count);
    // The device failed while open (unplugged adapter, hang-up). The port is
    // already closed when this is emitted.
    void lineError(const QString& message);
    // The device lost by lineError() is present again.
    void lineBack();
    // count bytes were handed to the device (they may still be on their way).
    void wrote(int count);
    // A write the device took failed later, on its way out (the real port
    // writes in the background). The port stays open.
    void writeFailed(const QString& message);

protected:
    // Implementations: the real device or a scripted fake.
    virtual bool openDevice(QString* error) = 0;
    virtual void closeDevice() = 0;
    virtual bool writeDevice(const QByteArray& bytes) = 0;
    virtual bool flushDeviceInput() { return true; }
    virtual bool flushDeviceOutput() { return true; }
    // Lets a fake refuse a trigger, as a real driver may when it runs out.
    virtual bool allowNewTrigger(int /*installed*/) const { return true; }
    // A line setting changed while the port is open.
    virtual void lineSettingsChanged() {}
    // Whether a device is there to be opened (its node exists).
    virtual bool devicePresent(const QString& /*device*/) const { return false; }
    // Starts or stops the periodic look for a lost device; the fake replaces
    // it so tests look by hand.
    virtual void runReturnWatch(bool on);
    // Timer plumbing; the fake replaces it so tests fire timers by hand.
    virtual void armTimer(quint16 handle, int ms);
    virtual void disarmTimer(quint16 handle);

    // Called by implementations with bytes as they arrive.
    void receive(const QByteArray& bytes);
    // Called by implementations when the device fails while open.
    void deviceFailed(const QString& message);
    // Called by implementations when bytes already taken could not be written.
    void lateWriteFailed(const QString& message)
    {
        if (open_)
            Q_EMIT writeFailed(message);
    }
    void timerExpired(quint16 handle);
    // Called by openDevice() implementations to say why an open failed.
    void setOpenFailure(OpenFailure f) { failure_ = f; }
    // One look for the lost device.
    void checkForReturn();

private:
    template <typename T>
    void changeLine(T& setting, T value)
    {
        if (setting == value)
            return;
        setting = value;
        if (open_)
            lineSettingsChanged();
    }
    struct Trigger {
        bool isTimer = false;
        QByteArray text; // folded to lower case
        bool armed = false;
        QTimer* timer = nullptr;
    };
    quint16 newHandle();

    int portNumber_ = 0;
    int baud_ = 19200;
    PortParity parity_ = PortParity::Even;
    int dataBits_ = 8;
    int stopBits_ = 1;
    bool open_ = false;
    QString error_;
    OpenFailure failure_ = OpenFailure::None;
    QString lostDevice_; // empty: no device is waited for
    QTimer* returnWatch_ = nullptr;
    QByteArray input_;
    QByteArray matchTail_; // the last bytes seen, for matches across reads
    std::map<quint16, Trigger> triggers_;
    quint16 lastHandle_ = 0;
};

} // namespace dalmet

Q_DECLARE_METATYPE(dalmet::TriggerKind)

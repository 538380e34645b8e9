#pragma once
// A stable name for the simulator's device, as /dev/serial/by-id/ gives a
// USB adapter: a symbolic link to the current pseudo-terminal, there only
// while the device is. With vanishing on, the device goes away every so
// often (the pseudo-terminal closes, the name disappears) and comes back a
// little later on a new pseudo-terminal under the same name, as an adapter
// pulled and plugged in again. A line dropped by the loader's fault comes
// back the same way, with the loader out of its dead state.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace kx480 {

class PtyDriver;

class DeviceName : public QObject {
    Q_OBJECT
public:
    DeviceName(PtyDriver& driver, const QString& path, QObject* parent = nullptr);
    ~DeviceName() override;

    // Points the name at the running device. False (errorString()) when the
    // link cannot be made.
    bool place();
    QString path() const { return path_; }
    QString errorString() const { return error_; }

    // Every everyMs the device vanishes for goneMs; everyMs 0 stops it.
    void setVanishing(int everyMs, int goneMs);
    int everyMs() const { return everyMs_; }
    int goneMs() const { return goneMs_; }
    // Takes the device away now; it comes back goneMs later.
    void vanishNow();

    int vanished() const { return vanished_; }
    int returned() const { return returned_; }

    // Where the name tells what it does (the console); may be empty.
    std::function<void(const QString&)> log;

private:
    void watch();
    void comeBack();
    void say(const QString& s);

    PtyDriver& driver_;
    QString path_;
    QString error_;
    QTimer vanishTimer_;
    QTimer watchTimer_; // notices a device that is gone and brings it back
    qint64 goneSinceMs_ = -1;
    int everyMs_ = 0;
    int goneMs_ = 3000;
    int vanished_ = 0;
    int returned_ = 0;
};

} // namespace kx480

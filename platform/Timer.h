#pragma once
// A timer with an Enabled flag and an Interval that are set independently:
// it ticks only while enabled with a non-zero interval. Setting the interval
// to 0 pauses it without forgetting that it is enabled, which is how the
// window pauses polling while a dialog is open.
#include <QObject>
#include <QTimer>

namespace dalmet {

class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int intervalMs = 1000);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);
    // Whether ticks arrive now.
    bool isActive() const { return timer_.isActive(); }

    // Fires on the millisecond instead of within the few percent a coarse
    // timer may drift by; for timers that pace a protocol.
    void setPrecise(bool precise) { timer_.setTimerType(precise ? Qt::PreciseTimer : Qt::CoarseTimer); }

    void start() { setEnabled(true); }
    void stop() { setEnabled(false); }

Q_SIGNALS:
    void timeout();

private:
    void apply();
    QTimer timer_;
    bool enabled_ = false;
    int interval_;
};

} // namespace dalmet

#pragma once
// A request to end the program from outside it (SIGTERM, as a session logout
// or `kill` sends it, and SIGINT): delivered as a Qt signal on the UI thread,
// so that the program can end the way closing its window does, with its
// shutdown, its destructors and its files closed, instead of dying mid-step.
#include <QObject>

namespace dalmet {

class TerminationRequest : public QObject {
    Q_OBJECT
public:
    // Takes over SIGTERM and SIGINT while it exists; one at a time.
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;
    // Whether the signals are taken (false when the system would not hand
    // them over, or another request holds them).
    bool active() const { return active_; }

Q_SIGNALS:
    void requested();

private:
    bool active_ = false;
};

} // namespace dalmet

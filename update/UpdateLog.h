#pragma once
// The on-screen log of the update traffic: a list that follows the exchange,
// kept to a bounded length so a long update cannot grow it without end.
#include <QString>
#include <functional>

namespace dalmet {

// The log list as the update logic sees it.
class UpdateLogList {
public:
    virtual ~UpdateLogList() = default;
    virtual int logCount() const = 0;
    virtual bool logVisible() const = 0;
    virtual void showLog() = 0;
    virtual void hideLog() = 0;
    virtual void clearLog() = 0;
    virtual void removeFirstLogLine() = 0;
    // Appends a line and selects it, so the list follows the traffic.
    virtual void appendLogLine(const QString& text) = 0;
};

constexpr int kUpdateLogMaxLines = 1400;

struct UpdateLogContext {
    bool logging = false;      // UpdateLogging
    bool panelVisible = false; // the progress panel is on screen
    // Whether the marker file view.log exists; asked only while the list is hidden.
    std::function<bool()> viewLog;
};

// Adds one line to the log when logging is on and an update is on screen.
// A log never starts with a reply; once past the cap the oldest line goes.
void logUpdateLine(UpdateLogList& list, const UpdateLogContext& ctx, const QString& text);

} // namespace dalmet

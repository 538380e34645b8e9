#pragma once
// The on-screen log of the update traffic: a list that follows the exchange,
// kept to a bounded length so a long update cannot grow it without end.
#include <QString>
#include <functional>

namespace dalmet {

// Where the log's lines are shown (a list on screen, a file). Told only:
// what it holds is kept by UpdateLog.
class UpdateLogList {
public:
    virtual ~UpdateLogList() = default;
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

// The log as the update keeps it: how many lines it holds and whether it
// is shown, told to its list as they change.
class UpdateLog {
public:
    explicit UpdateLog(UpdateLogList& list)
        : list_(list)
    {
    }

    // Adds one line when logging is on and an update is on screen. A log
    // never starts with a reply; once past the cap the oldest line goes.
    // True when the line was added.
    bool add(const UpdateLogContext& ctx, const QString& text);
    void show();
    void hide();
    void clear();

    int count() const { return count_; }
    bool shown() const { return shown_; }

private:
    UpdateLogList& list_;
    int count_ = 0;
    bool shown_ = false;
};

} // namespace dalmet

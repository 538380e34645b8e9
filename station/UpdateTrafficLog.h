#pragma once
// The update's traffic log without a screen. The window keeps the exchange
// in a log list; here the same lines go to a file in the program folder
// (bsl.log), started afresh with each update and kept whole, and, when the
// marker file view.log asks for the log to be shown, to a callback as well
// (the command prints them on standard error).
#include "update/UpdateLog.h"

#include <QFile>
#include <QString>
#include <functional>

namespace dalmet {

inline const QString kUpdateTrafficLogName = QStringLiteral("bsl.log");

// The log file's path in the program folder.
QString updateTrafficLogPath();

// One traffic line as plain text: control characters by their names in angle
// brackets ("<STX>", "<CR>"), bytes from 0x7F up as two hexadecimal digits
// ("<DC>"), so a line of the log stays one line and cannot steer a terminal.
QString trafficLogText(const QString& line);

class UpdateTrafficLog : public UpdateLogList {
public:
    explicit UpdateTrafficLog(QString path);
    ~UpdateTrafficLog() override;

    // Lines while the log is "shown" (view.log).
    std::function<void(const QString& text)> onShownLine;
    // Said once when the file cannot be written; the update goes on.
    std::function<void(const QString& problem)> onWriteProblem;

    void showLog() override { shown_ = true; }
    void hideLog() override { shown_ = false; }
    void clearLog() override;
    // The file keeps the whole exchange: nothing is taken back.
    void removeFirstLogLine() override {}
    void appendLogLine(const QString& text) override;

    QString path() const { return path_; }

private:
    QString path_;
    QFile file_;
    bool shown_ = false;
    bool fresh_ = true;  // the next line starts a new file
    bool failed_ = false;
};

} // namespace dalmet

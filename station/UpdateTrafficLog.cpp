/*
 * Turns the lines of an update's exchange into printable text and passes them to a callback and to
 * a file. The file is opened by the first line logged after a clear, not by the clear itself, and
 * then stays open for the lines that follow. The first failure to open or write turns the file off
 * for the rest of the object's life, while the callback goes on receiving lines.
 */
#include "station/UpdateTrafficLog.h"

#include "link/ControlNames.h"
#include "platform/ProgramFolder.h"

#include <QDir>

namespace dalmet {

QString updateTrafficLogPath() { return programFile(kUpdateTrafficLogName); }

QString trafficLogText(const QString& line)
{
    QString out;
    out.reserve(line.size() + 16);
    for (const QChar ch : line) {
        const char16_t c = ch.unicode();
        if (c < 0x20)
            out += controlMark(c);
        else if (c >= 0x7f)
            out += QStringLiteral("<%1>").arg(uint(c), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += ch;
    }
    return out;
}

UpdateTrafficLog::UpdateTrafficLog(QString path)
    : path_(std::move(path))
{
}

UpdateTrafficLog::~UpdateTrafficLog() = default;

void UpdateTrafficLog::clearLog()
{
    // The file is replaced only when the next update logs its first line:
    // without logging no file is touched.
    if (file_.isOpen())
        file_.close();
    fresh_ = true;
}

void UpdateTrafficLog::appendLogLine(const QString& text)
{
    const QString shown = trafficLogText(text);
    if (shown_ && onShownLine)
        onShownLine(shown);
    if (failed_)
        return;
    if (!file_.isOpen()) {
        file_.setFileName(path_);
        // With fresh_ set the old content is cut away; otherwise the new lines go after what the
        // file already holds.
        const QIODevice::OpenMode mode = QIODevice::WriteOnly | (fresh_ ? QIODevice::Truncate : QIODevice::Append);
        if (!file_.open(mode)) {
            failed_ = true;
            if (onWriteProblem)
                onWriteProblem(QStringLiteral("%1: %2; the update goes on without its traffic log")
                                   .arg(QDir::toNativeSeparators(path_), file_.errorString()));
            return;
        }
        fresh_ = false;
    }
    // Flushed line by line: after a hang or Ctrl+C the log shows how far it got.
    const QByteArray bytes = shown.toLatin1() + '\n';
    // A short write counts as a failure too. failed_ is not set back, not even by clearLog(), so
    // onWriteProblem is called at most once per object.
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        failed_ = true;
        if (onWriteProblem)
            onWriteProblem(QStringLiteral("%1: %2; the update goes on without its traffic log")
                               .arg(QDir::toNativeSeparators(path_), file_.errorString()));
        file_.close();
    }
}

} // namespace dalmet

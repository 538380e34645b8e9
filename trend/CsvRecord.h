#pragma once
// A recording of the weight: every frame as a CSV row, in the fields the
// terminal tool prints for a reading.
//   time,weight,value,unit,mode,status,frame
//   2026-12-15T18:43:04.123Z,12.50,12.5,lb,gross,stable,"  12.50 LB GR    "
// time is UTC with milliseconds; value and unit are empty when the display
// shows no number or lights no unit. The text is UTF-8, the frame's bytes
// read as Latin-1, and control bytes are written by name ("<STX>"), so the
// window's file and the terminal tool's rows are the same bytes.
#include "link/DisplayReading.h"

#include <QByteArray>
#include "platform/DiskSync.h"

#include <QFile>

#include <functional>
#include <QString>

namespace dalmet::trend {

QByteArray csvHeader();        // with its line end
QByteArray csvRow(const DisplayReading& r); // with its line end
// A field quoted when it holds a comma, a quote, a line end, or blanks at
// either end (which spreadsheet programs would otherwise lose).
QByteArray csvField(const QByteArray& text);
// A frame's text for a CSV field: control bytes by name, UTF-8.
QByteArray csvText(const QString& text);

// "1 row", "2 rows".
QString rowsText(qint64 rows);

// Writes all the bytes. False with the system's reason in `why` when it
// would not take them all: a write the system takes only in part says why
// only when asked for the rest ("File too large", "No space left on device").
bool writeWhole(QFileDevice& file, const QByteArray& bytes, QString* why);

// Writes rows to a file as they come. Each row is handed to the system in
// one write, at once: a program that is stopped loses nothing already
// shown as written. While rows come, the file is put on the disk at most
// once a second (a sync per row would cost a disk write per frame), so a
// PC that loses power loses at most the last second. A failing write stops
// the recording; the file is cut back to the rows written before it, so no
// half row ends it.
class CsvRecorder {
public:
    // Milliseconds on a monotonic clock, and the sync to the disk; tests
    // give their own.
    std::function<qint64()> clockMs = [] { return monotonicMs(); };
    std::function<bool(QFileDevice&)> sync = [](QFileDevice& f) { return syncToDisk(f); };

    CsvRecorder() = default;
    ~CsvRecorder() { stop(); }
    CsvRecorder(const CsvRecorder&) = delete;
    CsvRecorder& operator=(const CsvRecorder&) = delete;

    // Creates (or replaces) the file and writes the header. False with
    // error() set when it cannot.
    bool start(const QString& path);
    // False when the row could not be written; the recording has then stopped.
    bool write(const DisplayReading& r);
    void stop();

    bool recording() const { return file_.isOpen(); }
    QString path() const { return path_; }
    qint64 rows() const { return rows_; }
    // Why the recording stopped or did not start; empty otherwise.
    QString error() const { return error_; }

private:
    // Writes a whole line or nothing: a line the system took only in part is
    // cut off again. False with the system's reason in `why`.
    bool writeLine(const QByteArray& line, QString* why);

    static qint64 monotonicMs();

    QFile file_;
    QString path_;
    qint64 rows_ = 0;
    qint64 syncedAt_ = 0;
    QString error_;
};

} // namespace dalmet::trend

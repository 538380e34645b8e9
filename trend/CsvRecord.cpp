/*
 * Turns readings into CSV rows and keeps a recording file that grows by one whole row at a time.
 * csvRow builds a line with csvText and csvField; writeLine hands it to writeWhole and cuts a
 * partial line off again. A recording runs from a successful start to stop or to the first failed
 * write, and the open file itself is the state that says so. After a failure the file is closed,
 * and write returns false until start succeeds again.
 */
#include "trend/CsvRecord.h"

#include "link/ControlNames.h"

#include <QDir>
#include <QElapsedTimer>

namespace dalmet::trend {

QByteArray csvHeader() { return QByteArrayLiteral("time,weight,value,unit,mode,status,frame\n"); }

QByteArray csvField(const QByteArray& text)
{
    const bool quote = text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n')
        || (!text.isEmpty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    QByteArray q = text;
    // Inner quotes are doubled before the outer pair goes on, or the outer pair would be doubled
    // too: a"b becomes "a""b".
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QByteArray csvText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20)
            out += controlMark(c.unicode());
        else if (c.unicode() == 0x7f)
            out += QStringLiteral("<DEL>");
        else
            out += c;
    }
    return out.toUtf8();
}

QByteArray csvRow(const DisplayReading& r)
{
    // The order must match the columns of csvHeader. Fifteen significant digits give 0.1 back as
    // 0.1, without the binary rounding tail that seventeen would show.
    const QByteArray fields[] = {
        readingTimeText(r.time.toUTC()).toLatin1(),
        csvField(csvText(r.weight)),
        r.value ? QByteArray::number(*r.value, 'g', 15) : QByteArray(),
        csvText(r.unit),
        r.mode().toLatin1(),
        r.status.toLatin1(),
        csvField(csvText(QString::fromLatin1(r.frame))),
    };
    return QByteArrayList(std::begin(fields), std::end(fields)).join(',') + '\n';
}

QString rowsText(qint64 rows)
{
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

bool CsvRecorder::start(const QString& path)
{
    // A recording still running is synced and closed first, since QFile cannot take a new name
    // while it is open.
    stop();
    error_.clear();
    rows_ = 0;
    path_ = path;
    file_.setFileName(path);
    const auto cannot = [&](const QString& why) {
        error_ = QStringLiteral("Cannot record to %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    // Unbuffered: each row goes to the system in the write that makes it.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return cannot(file_.errorString());
    QString why;
    if (!writeLine(csvHeader(), &why)) {
        file_.close();
        return cannot(why);
    }
    return true;
}

bool CsvRecorder::write(const DisplayReading& r)
{
    if (!file_.isOpen())
        return false;
    QString why;
    if (!writeLine(csvRow(r), &why)) {
        const QString held = rows_ == 0 ? QStringLiteral("The file holds the header and no rows.")
                                        : QStringLiteral("The file holds the %1 before it.").arg(rowsText(rows_));
        error_ = QStringLiteral("Recording stopped: writing to %1 failed (%2). %3")
                     .arg(QDir::toNativeSeparators(path_), why, held);
        file_.close();
        return false;
    }
    ++rows_;
    // The first row at once, then once a second.
    const qint64 now = clockMs();
    // Testing for the first row keeps a syncedAt_ left from an earlier recording from delaying its
    // sync. Rows at 0, 400 and 1000 ms are synced at the first and the third.
    if (rows_ == 1 || now - syncedAt_ >= 1000) {
        sync(file_);
        syncedAt_ = now;
    }
    return true;
}

qint64 CsvRecorder::monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

bool writeWhole(QFileDevice& file, const QByteArray& bytes, QString* why)
{
    qint64 done = 0;
    // Once for the bytes, once more for a rest the system refused: the
    // refusal is what names the cause.
    for (int attempt = 0; attempt < 2 && done < bytes.size(); ++attempt) {
        // With 100 bytes and 60 taken, the second pass offers the other 40; a refusal then sets
        // the error reported below.
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done == bytes.size())
        return true;
    *why = file.error() != QFileDevice::NoError && !file.errorString().isEmpty()
        ? file.errorString()
        : QStringLiteral("the system took only part of it");
    return false;
}

bool CsvRecorder::writeLine(const QByteArray& line, QString* why)
{
    // The size before the line is where a partial one is cut. Both callers close the file on
    // false, so no row follows a failed cut.
    const qint64 before = file_.size();
    if (writeWhole(file_, line, why))
        return true;
    // No half row at the end: a reader would take it for a reading.
    if (file_.size() != before && !file_.resize(before))
        *why += QStringLiteral("; the last line could not be cut back and is incomplete");
    return false;
}

void CsvRecorder::stop()
{
    if (file_.isOpen()) {
        sync(file_);
        file_.close();
    }
}

} // namespace dalmet::trend

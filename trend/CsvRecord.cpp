#include "trend/CsvRecord.h"

#include <QDir>

namespace dalmet::trend {

QByteArray csvHeader() { return QByteArrayLiteral("time,weight,value,unit,mode,status,frame\n"); }

QByteArray csvField(const QByteArray& text)
{
    const bool quote = text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n')
        || (!text.isEmpty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote)
        return text;
    QByteArray q = text;
    q.replace('"', "\"\"");
    return '"' + q + '"';
}

QByteArray csvRow(const DisplayReading& r)
{
    const QByteArray fields[] = {
        readingTimeText(r.time.toUTC()).toLatin1(),
        csvField(r.weight.toLatin1()),
        r.value ? QByteArray::number(*r.value, 'g', 15) : QByteArray(),
        r.unit.toLatin1(),
        r.mode().toLatin1(),
        r.status.toLatin1(),
        csvField(r.frame),
    };
    return QByteArrayList(std::begin(fields), std::end(fields)).join(',') + '\n';
}

bool CsvRecorder::start(const QString& path)
{
    stop();
    error_.clear();
    rows_ = 0;
    path_ = path;
    file_.setFileName(path);
    // Unbuffered: each row goes to the system in the write that makes it.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error_ = QStringLiteral("Cannot record to %1: %2").arg(QDir::toNativeSeparators(path), file_.errorString());
        return false;
    }
    if (!writeLine(csvHeader())) {
        error_ = QStringLiteral("Cannot record to %1: %2").arg(QDir::toNativeSeparators(path), file_.errorString());
        file_.close();
        return false;
    }
    return true;
}

bool CsvRecorder::write(const DisplayReading& r)
{
    if (!file_.isOpen())
        return false;
    if (!writeLine(csvRow(r))) {
        error_ = QStringLiteral("Recording stopped: writing to %1 failed (%2). The file holds the %3 rows before it.")
                     .arg(QDir::toNativeSeparators(path_), file_.errorString())
                     .arg(rows_);
        file_.close();
        return false;
    }
    ++rows_;
    return true;
}

bool CsvRecorder::writeLine(const QByteArray& line) { return file_.write(line) == line.size(); }

void CsvRecorder::stop()
{
    if (file_.isOpen())
        file_.close();
}

} // namespace dalmet::trend

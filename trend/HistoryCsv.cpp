/*
 * Writes the held readings as CSV through a temporary file that takes the target's place at
 * commit. saveHistoryCsv walks the runs in order, turns each sample back into a reading with
 * heldReading and collects the rows of csvRow in a chunk for writeWhole. A failed write cancels
 * the save, so the old file stays.
 */
#include "trend/HistoryCsv.h"

#include "trend/CsvRecord.h"

#include <QDir>
#include <QSaveFile>

namespace dalmet::trend {

DisplayReading heldReading(const Run& run, std::size_t i)
{
    const Sample& s = run.samples[i];
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(s.ms);
    // A kept frame is decoded again, which brings back words and status characters that the
    // sample's flags do not hold.
    if (i < run.frames.size() && run.frames[i].kept)
        return readingFromFrame(run.frames[i].bytes(), time);
    DisplayReading r;
    r.time = time;
    if (s.hasValue()) {
        r.value = s.value;
        r.weight = QString::number(s.value, 'f', run.decimals);
    }
    r.unit = run.unit;
    r.net = s.flags & kNet;
    // Hold wins when both flags are set.
    r.status = (s.flags & kHold) ? QStringLiteral("hold")
        : (s.flags & kMotion)    ? QStringLiteral("motion")
                                 : QStringLiteral("stable");
    return r;
}

HistorySaved saveHistoryCsv(const Series& series, const QString& path)
{
    HistorySaved result;
    QSaveFile file(path);
    const auto failed = [&](const QString& why) {
        result.error = QStringLiteral("Cannot save the weight history to %1: %2").arg(QDir::toNativeSeparators(path), why);
        file.cancelWriting();
        return result;
    };
    // Unbuffered: a refused write is seen at the write, with its cause.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failed(file.errorString());
    QString why;
    QByteArray chunk = csvHeader();
    qint64 rows = 0;
    for (const Run& run : series.runs()) {
        for (std::size_t i = 0; i < run.samples.size(); ++i) {
            chunk += csvRow(heldReading(run, i));
            ++rows;
            if (chunk.size() >= 64 * 1024) {
                if (!writeWhole(file, chunk, &why))
                    return failed(why);
                chunk.clear();
            }
        }
    }
    // The rest below 64 KiB. With no samples this is the header alone, and the save can still
    // succeed with 0 rows.
    if (!writeWhole(file, chunk, &why))
        return failed(why);
    // The old file goes only once the new one is whole on disk.
    if (!file.commit())
        return failed(file.errorString());
    result.ok = true;
    result.rows = rows;
    return result;
}

} // namespace dalmet::trend

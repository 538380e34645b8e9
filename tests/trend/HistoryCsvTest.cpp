// "Save as CSV...": the readings held, in the recording's columns, replacing
// the file whole or not at all.
#include "support/FileSizeLimit.h"
#include "trend/HistoryCsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using namespace dalmet::trend;

// 18:43:04.123 UTC.
const qint64 kT = QDateTime(QDate(2026, 12, 15), QTime(18, 43, 4, 123), Qt::UTC).toMSecsSinceEpoch();

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// Readings go in 50 ms apart, so the times run from .123 to .373. The character after the number
// sets the status column: a blank is stable, M motion, ? unknown and _ hold. The over-range keeps
// its text under weight but leaves value empty.
TEST(TrendHistoryCsv, EveryReadingHeldInTheRecordingsColumns)
{
    Series s;
    const char* frames[] = {"  12.50 KG GR    ", "  12.51MKG GR    ", "   -OL- KG GR    ", "  12.52?KG NT    ",
                            "  27.56_LB GR    "};
    for (int i = 0; i < 5; ++i)
        s.append(readingFromFrame(QByteArray(frames[i]), QDateTime::fromMSecsSinceEpoch(kT + i * 50)));
    // A sample that came without its frame: its number in its run's decimals.
    s.append(QStringLiteral("lb"), [] {
        // Without a frame, the weight column is built from the number and the 2 decimals given to
        // append, hence 27.50 beside a value of 27.5. The status comes from kMotion, the mode
        // falls to gross, and the frame column stays empty.
        Sample x;
        x.ms = kT + 250;
        x.value = 27.5;
        x.flags = kMotion;
        return x;
    }(), 2);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    const HistorySaved saved = saveHistoryCsv(s, path);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    // The header is not counted: five frames and the one bare sample.
    EXPECT_EQ(saved.rows, 6);
    EXPECT_EQ(readAll(path), QByteArray("time,weight,value,unit,mode,status,frame\n"
                                        "2026-12-15T18:43:04.123Z,12.50,12.5,kg,gross,stable,\"  12.50 KG GR    \"\n"
                                        "2026-12-15T18:43:04.173Z,12.51,12.51,kg,gross,motion,\"  12.51MKG GR    \"\n"
                                        "2026-12-15T18:43:04.223Z,-OL-,,kg,gross,stable,\"   -OL- KG GR    \"\n"
                                        "2026-12-15T18:43:04.273Z,12.52,12.52,kg,net,unknown,\"  12.52?KG NT    \"\n"
                                        "2026-12-15T18:43:04.323Z,27.56,27.56,lb,gross,hold,\"  27.56_LB GR    \"\n"
                                        "2026-12-15T18:43:04.373Z,27.50,27.5,lb,gross,motion,\n"));
}

TEST(TrendHistoryCsv, AFailedSaveLeavesTheOldFileAndSaysWhy)
{
    Series s;
    // Each row takes 72 bytes, so 2000 of them need about 144,000, far beyond the limit of 4096
    // set below. Fewer than some 57 rows would fit and the save would not fail.
    for (int i = 0; i < 2000; ++i)
        s.append(readingFromFrame("  12.50 KG GR    ", QDateTime::fromMSecsSinceEpoch(kT + i * 50)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.csv"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier save\n");
    // Closing puts the earlier text on disk before the save tries to replace it.
    old.close();
    // Declared outside the block, so that the result can be checked after the limit has ended.
    HistorySaved saved;
    {
        FileSizeLimit limit(4096);
        saved = saveHistoryCsv(s, path);
    }
    EXPECT_FALSE(saved.ok);
    EXPECT_EQ(saved.error, QStringLiteral("Cannot save the weight history to %1: File too large")
                               .arg(QDir::toNativeSeparators(path)));
    // The old text must be there in full, with no rows of the new save in it.
    EXPECT_EQ(readAll(path), QByteArray("an earlier save\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("history.csv")});

    // The second way to fail: no folder to write in. Only the message up to the colon is compared,
    // leaving the cause that follows it open.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/history.csv"));
    EXPECT_TRUE(saveHistoryCsv(s, nowhere).error.startsWith(
        QStringLiteral("Cannot save the weight history to ") + QDir::toNativeSeparators(nowhere) + QStringLiteral(": ")));
}

} // namespace

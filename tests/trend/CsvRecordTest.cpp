// Recording the weight to CSV: the rows as typed out by hand, every row on
// disk as soon as it is written, and a write error that stops the recording
// with every row before it kept.
#include "support/FileSizeLimit.h"
#include "trend/CsvRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;
using namespace dalmet::trend;

// 19:43:04.123 at UTC+1 is 18:43:04.123 UTC.
const QDateTime kTime(QDate(2026, 12, 15), QTime(19, 43, 4, 123), Qt::OffsetFromUTC, 3600);

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

TEST(TrendCsv, RowsAsTheTerminalToolReadsThem)
{
    EXPECT_EQ(csvHeader(), QByteArray("time,weight,value,unit,mode,status,frame\n"));
    const struct {
        const char* frame;
        const char* row;
    } cases[] = {
        {"  12.50 LB GR    ", "2026-12-15T18:43:04.123Z,12.50,12.5,lb,gross,stable,\"  12.50 LB GR    \"\n"},
        {"-12.345MKG NT    ", "2026-12-15T18:43:04.123Z,-12.345,-12.345,kg,net,motion,\"-12.345MKG NT    \"\n"},
        {"   -OL-_OZ GR    ", "2026-12-15T18:43:04.123Z,-OL-,,oz,gross,hold,\"   -OL-_OZ GR    \"\n"},
        {"   0.00 XX GR    ", "2026-12-15T18:43:04.123Z,0.00,0,,gross,stable,\"   0.00 XX GR    \"\n"},
        // A comma or a quote from the line must not shift the columns.
        {"  1,2\"5 G  GR    ", "2026-12-15T18:43:04.123Z,\"1,2\"\"5\",,g,gross,stable,\"  1,2\"\"5 G  GR    \"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(csvRow(readingFromFrame(QByteArray(c.frame), kTime)), QByteArray(c.row));
    }
}

// One encoding for the window's file and the terminal tool (UTF-8), and
// control bytes by name: a stray STX must not reach a spreadsheet raw.
TEST(TrendCsv, UtfEightWithControlBytesByName)
{
    const QByteArray frame("\x02 12.5\xb0 KG GR    ");
    ASSERT_EQ(frame.size(), 17);
    EXPECT_EQ(csvRow(readingFromFrame(frame, kTime)),
              QByteArray("2026-12-15T18:43:04.123Z,<STX> 12.5\xc2\xb0,,kg,gross,stable,\"<STX> 12.5\xc2\xb0 KG GR    \"\n"));
    EXPECT_EQ(csvText(QStringLiteral("a\x7f\x1b")), QByteArray("a<DEL><ESC>"));
}

TEST(TrendCsv, EachRowIsOnDiskOnceWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("weight.csv"));
    CsvRecorder rec;
    ASSERT_TRUE(rec.start(path)) << rec.error().toStdString();
    EXPECT_EQ(readAll(path), QByteArray("time,weight,value,unit,mode,status,frame\n"));
    ASSERT_TRUE(rec.write(readingFromFrame("  12.50 LB GR    ", kTime)));
    // Read by another handle while the recording still runs: nothing waits in a buffer.
    EXPECT_EQ(readAll(path), QByteArray("time,weight,value,unit,mode,status,frame\n"
                                        "2026-12-15T18:43:04.123Z,12.50,12.5,lb,gross,stable,\"  12.50 LB GR    \"\n"));
    ASSERT_TRUE(rec.write(readingFromFrame("  12.51 LB GR    ", kTime.addMSecs(50))));
    EXPECT_EQ(rec.rows(), 2);
    EXPECT_TRUE(readAll(path).endsWith("2026-12-15T18:43:04.173Z,12.51,12.51,lb,gross,stable,\"  12.51 LB GR    \"\n"));
    rec.stop();
    EXPECT_FALSE(rec.recording());
    EXPECT_FALSE(rec.write(readingFromFrame("  12.52 LB GR    ", kTime)));
    EXPECT_EQ(rec.rows(), 2);
}

// A PC that loses power keeps every row but those of the last second: the
// file goes to the disk with the first row, then once a second while rows
// come, and when the recording stops.
TEST(TrendCsv, TheFileGoesToTheDiskOnceASecondAndAtTheStop)
{
    QTemporaryDir dir;
    CsvRecorder rec;
    qint64 now = 0;
    QList<qint64> syncs;
    rec.clockMs = [&] { return now; };
    rec.sync = [&](QFileDevice& f) {
        EXPECT_TRUE(f.isOpen());
        syncs << now;
        return true;
    };
    ASSERT_TRUE(rec.start(dir.filePath(QStringLiteral("weight.csv"))));
    const qint64 rowTimes[] = {5000, 5400, 5999, 6000, 6500, 6999, 7100};
    for (const qint64 t : rowTimes) {
        now = t;
        ASSERT_TRUE(rec.write(readingFromFrame("  12.50 LB GR    ", kTime)));
    }
    EXPECT_EQ(syncs, (QList<qint64>{5000, 6000, 7100}));
    now = 7200;
    rec.stop();
    EXPECT_EQ(syncs, (QList<qint64>{5000, 6000, 7100, 7200}));
    rec.stop();
    EXPECT_EQ(syncs.size(), 4) << "a stopped recording has nothing left to sync";
}

TEST(TrendCsv, AWriteErrorStopsTheRecordingAndKeepsEveryRowBeforeIt)
{
    const QByteArray header("time,weight,value,unit,mode,status,frame\n");
    const QByteArray row("2026-12-15T18:43:04.123Z,12.50,12.5,lb,gross,stable,\"  12.50 LB GR    \"\n");
    const struct {
        int wholeRows; // rows that fit before the limit; half of the next one does too
        const char* held;
    } cases[] = {
        {2, "The file holds the 2 rows before it."},
        {1, "The file holds the 1 row before it."},
        {0, "The file holds the header and no rows."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wholeRows);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("weight.csv"));
        CsvRecorder rec;
        {
            // The system takes half of the failing row and refuses the rest.
            FileSizeLimit limit(rlim_t(header.size() + c.wholeRows * row.size() + row.size() / 2));
            ASSERT_TRUE(rec.start(path));
            for (int i = 0; i < c.wholeRows; ++i)
                EXPECT_TRUE(rec.write(readingFromFrame("  12.50 LB GR    ", kTime)));
            EXPECT_FALSE(rec.write(readingFromFrame("  12.50 LB GR    ", kTime)));
        }
        EXPECT_FALSE(rec.recording());
        EXPECT_EQ(rec.rows(), c.wholeRows);
        EXPECT_EQ(rec.error(), QStringLiteral("Recording stopped: writing to %1 failed (File too large). %2")
                                   .arg(QDir::toNativeSeparators(path), QLatin1String(c.held)));
        // Cut back to the last whole row: no half row for a reader to take as a reading.
        EXPECT_EQ(readAll(path), header + row.repeated(c.wholeRows));
        EXPECT_FALSE(rec.write(readingFromFrame("  12.50 LB GR    ", kTime)));
    }
}

TEST(TrendCsv, RowsCountedInWords)
{
    EXPECT_EQ(rowsText(0), QStringLiteral("0 rows"));
    EXPECT_EQ(rowsText(1), QStringLiteral("1 row"));
    EXPECT_EQ(rowsText(2), QStringLiteral("2 rows"));
}

TEST(TrendCsv, AFileThatCannotBeWrittenDoesNotStart)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        QString path;
    } cases[] = {
        {"a folder in its place", dir.path()},
        {"a full device", QStringLiteral("/dev/full")},
        {"a missing folder", dir.filePath(QStringLiteral("no/such/folder/weight.csv"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CsvRecorder rec;
        EXPECT_FALSE(rec.start(c.path));
        EXPECT_FALSE(rec.recording());
        EXPECT_TRUE(rec.error().startsWith(QStringLiteral("Cannot record to ") + QDir::toNativeSeparators(c.path)))
            << rec.error().toStdString();
    }
    // The cause is named, the file left empty.
    CsvRecorder rec;
    ASSERT_FALSE(rec.start(QStringLiteral("/dev/full")));
    EXPECT_EQ(rec.error(), QStringLiteral("Cannot record to /dev/full: No space left on device"));
    const QString half = dir.filePath(QStringLiteral("half.csv"));
    {
        FileSizeLimit limit(10);
        ASSERT_FALSE(rec.start(half));
    }
    EXPECT_EQ(rec.error(), QStringLiteral("Cannot record to %1: File too large").arg(QDir::toNativeSeparators(half)));
    EXPECT_EQ(QFileInfo(half).size(), 0);
}

} // namespace

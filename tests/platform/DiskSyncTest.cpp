// The sync to the disk: an open file is synced, a closed one is refused
// rather than taken as done.
#include "platform/DiskSync.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DiskSync, AnOpenFileIsSyncedAClosedOneIsRefused)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("rows.csv")));
    EXPECT_FALSE(dalmet::syncToDisk(f)) << "not open";
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    ASSERT_EQ(f.write("a,b\n"), 4);
    EXPECT_TRUE(dalmet::syncToDisk(f));
    f.close();
    EXPECT_FALSE(dalmet::syncToDisk(f)) << "closed";
}

} // namespace

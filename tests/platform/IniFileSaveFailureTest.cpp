// A save that fails half-way must leave the previous file as it was.
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/FileSizeLimit.h"


namespace {


// Makes IniFile::save fail on a size limit and checks that it returns false, sets an error text
// and leaves the bytes on disk as they were. The new value exists only in memory until the save.
TEST(IniFileSave, WriteFailingHalfWayKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Port.Ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Scale Port]\r\nPort=1\r\n");
    }
    dalmet::IniFile ini(path);
    ini.writeString("Scale Port", "Port", QString(500, QLatin1Char('7')));
    bool saved = true;
    {
        // The 500 digits exceed 64, so the save cannot complete; the block keeps the limit away
        // from the checks.
        FileSizeLimit limit(64);
        saved = ini.save();
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(ini.errorString().isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("[Scale Port]\r\nPort=1\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Port.Ini"}) << "no temporary file left";
}

} // namespace

// A new parameter set saved to a file gives, byte for byte, the file typed out
// by hand in golden/factory-defaults.dat: every key, its value, its place and
// CR LF line ends.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "GoldenFile.h"

using namespace dalmet;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(FactoryFile, ANewSetIsSavedAsTheFactoryFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new.dat");
    ASSERT_TRUE(writeParameterFile(path, factoryDefaults()).ok);
    const QByteArray golden = goldenFile("factory-defaults.dat");
    const QByteArray written = readAll(path);
    EXPECT_TRUE(written == golden) << firstDifference(golden, written);
}

TEST(FactoryFile, TheNetworkTypeIsWrittenAsTheSetHoldsIt)
{
    // New leaves the network choice as it was; the rest is the factory file.
    ParameterSet s;
    s.NEEthernet = true;
    applyFactoryDefaults(s);
    IniFile ini;
    writeParameters(ini, s);
    const QByteArray expected = goldenFile("factory-defaults.dat").replace("Network Type=0\r\n", "Network Type=1\r\n");
    EXPECT_TRUE(ini.toBytes() == expected) << firstDifference(expected, ini.toBytes());
}

TEST(FactoryFile, OpeningTheFactoryFileAndSavingItChangesNoByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("factory.dat");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goldenFile("factory-defaults.dat"));
    }
    ParameterSet s;
    const ParameterReadResult r = readParameterFile(path, s);
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(s.TimeEdit, 1);
    EXPECT_EQ(s.CustomName, "Barrels");
    EXPECT_EQ(s.Ticket[10].row, 30);
    ASSERT_TRUE(writeParameterFile(path, s).ok);
    const QByteArray golden = goldenFile("factory-defaults.dat");
    const QByteArray written = readAll(path);
    EXPECT_TRUE(written == golden) << firstDifference(golden, written);
}

} // namespace

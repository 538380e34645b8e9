// The udev rule shipped in packaging/ touches only the indicator's adapter,
// and runs after the system rules that set the values it matches on.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList ruleFiles()
{
    return QDir(QStringLiteral(DALMET_SOURCE_DIR "/packaging")).entryList({QStringLiteral("*.rules")}, QDir::Files);
}

TEST(UdevRule, SortsAfterTheSystemSerialRules)
{
    const QStringList files = ruleFiles();
    ASSERT_EQ(files.size(), 1);
    // udev runs rule files in the order of their names; 60-serial.rules sets
    // ID_VENDOR_ID and ID_MODEL_ID (and 50-udev-default.rules the group).
    EXPECT_GT(files[0], QStringLiteral("60-serial.rules")) << files[0].toStdString();
    EXPECT_GT(files[0], QStringLiteral("50-udev-default.rules"));
}

TEST(UdevRule, EveryRuleMatchesOnlyTheAdapter)
{
    const QStringList files = ruleFiles();
    ASSERT_FALSE(files.isEmpty());
    QFile f(QStringLiteral(DALMET_SOURCE_DIR "/packaging/") + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    int rules = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        ++rules;
        EXPECT_TRUE(line.contains(QStringLiteral("SUBSYSTEM==\"tty\""))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ENV{ID_VENDOR_ID}==\"0403\""))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ENV{ID_MODEL_ID}==\"6001\""))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("ENV{ID_MM_DEVICE_IGNORE}=\"1\""))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("ID_BUS"))) << "every USB device would match";
        EXPECT_FALSE(line.endsWith(QLatin1Char('\\'))) << "one rule per line";
    }
    EXPECT_GT(rules, 0);
}

TEST(UdevRule, InstalledUnderItsOwnName)
{
    QFile f(QStringLiteral(DALMET_SOURCE_DIR "/packaging/Install.cmake"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList files = ruleFiles();
    ASSERT_FALSE(files.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("packaging/") + files[0])) << "the rule that is tested is installed";
}

} // namespace

namespace {

TEST(UdevRule, TheAdapterLatencyTimerGoesToOneMillisecond)
{
    const QStringList files = ruleFiles();
    ASSERT_FALSE(files.isEmpty());
    QFile f(QStringLiteral(DALMET_SOURCE_DIR "/packaging/") + files[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
    int setting = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('#')))
            continue;
        // The attribute sits on the usb-serial port, the tty's "device".
        if (line.contains(QStringLiteral("ATTR{device/latency_timer}=\"1\"")))
            ++setting;
    }
    EXPECT_EQ(setting, 1);
}

} // namespace

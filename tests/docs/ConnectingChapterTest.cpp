// The operator's manual tells how to connect an indicator: it must name the
// udev rule file as the package installs it, the adapter ids that rule
// matches, and how to add another adapter.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(ConnectingChapter, NamesTheInstalledRuleAndTheAdapterItCovers)
{
    const QString chapter = readText(QStringLiteral(DALMET_SOURCE_DIR "/docs/manual/02-connecting.md"));
    ASSERT_FALSE(chapter.isEmpty());
    const QStringList rules =
        QDir(QStringLiteral(DALMET_SOURCE_DIR "/packaging")).entryList({QStringLiteral("*.rules")}, QDir::Files);
    ASSERT_EQ(rules.size(), 1);
    EXPECT_TRUE(chapter.contains(QLatin1Char('`') + rules[0] + QLatin1Char('`'))) << rules[0].toStdString();
    // Every rule file name the chapter gives is the one that ships.
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\\d\\d-dalmet-kx480\\.rules")).globalMatch(chapter);
    while (it.hasNext())
        EXPECT_EQ(it.next().captured(0), rules[0]);

    const QString rule = readText(QStringLiteral(DALMET_SOURCE_DIR "/packaging/") + rules[0]);
    for (const char* key : {"ID_VENDOR_ID", "ID_MODEL_ID"}) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("ENV\\{%1\\}==\"([0-9a-fA-F]{4})\"").arg(QLatin1String(key))).match(rule);
        ASSERT_TRUE(m.hasMatch()) << key;
        EXPECT_TRUE(chapter.contains(QLatin1Char('`') + m.captured(1) + QLatin1Char('`'))) << key;
    }
    // How to add another adapter: its ids from lsusb, a copy in /etc.
    EXPECT_TRUE(chapter.contains(QLatin1String("lsusb")));
    EXPECT_TRUE(chapter.contains(QLatin1String("/etc/udev/rules.d/")));
}

} // namespace

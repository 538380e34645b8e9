// The operator's manual the build writes: a real PDF whose text holds every
// chapter, with the screenshots in it. The text is read back with poppler's
// pdftotext, an independent reader.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

const QString kManual = QStringLiteral(DALMET_BINARY_DIR "/docs/48207.PDF");

// Output of a poppler tool run on the manual; fails the test when it cannot run.
QString poppler(const QString& tool, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    EXPECT_FALSE(program.isEmpty()) << tool.toStdString()
                                    << " is missing: scripts/install-deps.sh installs poppler-utils";
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(OperatorsManual, IsAPdf)
{
    QFile f(kManual);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the build writes " << kManual.toStdString();
    EXPECT_TRUE(f.read(5) == "%PDF-");
}

TEST(OperatorsManual, TextHoldsEveryChapterTitle)
{
    ASSERT_TRUE(QFileInfo::exists(kManual));
    // Line breaks and hyphen-free wrapping turn into single blanks.
    const QString text = poppler(QStringLiteral("pdftotext"), {kManual, QStringLiteral("-")})
                             .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
    const QStringList titles{
        "Dalmet Operator's Manual",
        "About Dalmet",
        "Connecting an Indicator on Linux",
        "Port Settings",
        "The Front Panel and Its Keys",
        "The Weight Trend",
        "The Parameter Editor",
        "The Configuration Page",
        "The Calibration Page",
        "The FieldBus / 4-20mA Page and the Debug Monitor",
        "The Custom Output Page",
        "The Format Ticket Page",
        "Moving Settings: Upload and Download",
        "Safe Download: Compare, Backup, Verify and Restore",
        "Firmware Update",
        "Help and the Operator's Manual",
        "Files in the Program Folder",
        "Troubleshooting",
    };
    for (const QString& title : titles)
        EXPECT_TRUE(text.contains(title)) << "missing chapter: " << title.toStdString();
    // The things a technician looks up must be in it.
    for (const char* topic : {"dialout", "/dev/serial/by-id/", "Communications Port Failed", "<<No Response>>",
                              "START DEBUG", "Port.Ini", "ADOBE.INI", "48207.PDF", "Transfer Failed!",
                              "Download These Settings", "Verified: the indicator holds the downloaded settings."})
        EXPECT_TRUE(text.contains(QLatin1String(topic))) << "missing: " << topic;
}

TEST(OperatorsManual, EachChapterStartsAPageAndTheContentsGiveIt)
{
    ASSERT_TRUE(QFileInfo::exists(kManual));
    // Pages are separated by form feeds; a chapter's title opens its page.
    // The layout mode keeps each row of the contents on one line.
    const QStringList pages = poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), kManual,
                                                                    QStringLiteral("-")})
                                  .split(QLatin1Char('\f'));
    const auto pageOf = [&](const QString& title) {
        for (int i = 1; i < pages.size(); ++i)
            if (pages[i].simplified().startsWith(title))
                return i + 1;
        return -1;
    };
    const int firstChapter = pageOf(QStringLiteral("About Dalmet"));
    ASSERT_GT(firstChapter, 1) << "the first chapter does not open a page";
    const QString contents = QStringList(pages.mid(0, firstChapter - 1)).join(QLatin1Char(' ')).simplified();
    for (const QString& title : {QStringLiteral("About Dalmet"), QStringLiteral("The Parameter Editor"),
                                 QStringLiteral("Troubleshooting")}) {
        const int page = pageOf(title);
        ASSERT_GT(page, 1) << title.toStdString() << " does not open a page";
        EXPECT_TRUE(contents.contains(QStringLiteral("%1 %2").arg(title).arg(page)))
            << "the contents do not give page " << page << " for " << title.toStdString();
    }
}

TEST(OperatorsManual, HoldsTheScreenshotsOfTheWindows)
{
    ASSERT_TRUE(QFileInfo::exists(kManual));
    // One picture per window shown: front panel, port settings, five editor
    // pages, the update panel, the about box and the weight trend.
    const QStringList rows = poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kManual})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int images = 0;
    for (const QString& row : rows.mid(2)) // two heading lines
        if (row.contains(QLatin1String(" image ")))
            ++images;
    EXPECT_GE(images, 10);
}

} // namespace

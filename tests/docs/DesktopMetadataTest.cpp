// The menu entry and the AppStream metadata pass the validators that
// distributions and software centres run on them.
#include "ProcessRun.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

ProcessRun runTool(const QString& tool, const QString& package, const QStringList& args)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        ProcessRun r;
        r.err = tool + QStringLiteral(" is missing: scripts/install-deps.sh installs ") + package;
        return r;
    }
    return runProcess(program, args);
}

TEST(DesktopMetadata, DesktopEntryValidates)
{
    const ProcessRun r = runTool(QStringLiteral("desktop-file-validate"), QStringLiteral("desktop-file-utils"),
                                 {QStringLiteral(DALMET_SOURCE_DIR "/packaging/com.norvanescales.dalmet.desktop")});
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    // Hints and warnings are printed without failing: none wanted either.
    EXPECT_EQ((r.out + r.err).toStdString(), "");
}

TEST(DesktopMetadata, AppStreamMetadataValidates)
{
    const ProcessRun r =
        runTool(QStringLiteral("appstreamcli"), QStringLiteral("appstream"),
                {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                 QStringLiteral(DALMET_BINARY_DIR "/packaging/com.norvanescales.dalmet.metainfo.xml")});
    ASSERT_TRUE(r.finished) << r.err.toStdString();
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
    // Not even a pedantic remark.
    EXPECT_FALSE(r.out.contains(QStringLiteral("pedantic:"))) << r.out.toStdString();
}

} // namespace

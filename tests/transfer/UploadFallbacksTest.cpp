// What an upload falls back on where the records are silent: the setpoints
// and the page size of the set the upload replaces.
#include "transfer/UploadParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace dalmet::transfer;

namespace {

QStringList texts(const UploadFallbacks& f)
{
    return {f.setpoint1, f.setpoint2, f.height, f.width, f.top, f.left, f.bottom, f.right};
}

TEST(UploadFallbacks, AFileGivesItsSetpointsAndPageSize)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scale.dat"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[4to20ma]\r\nSetpoint1=120\r\nSetpoint2=340\r\n"
            "[Page Size]\r\nHeight=7.0\r\nWidth=4.0\r\nTop Margin=0.25\r\nLeft Margin=0.1\r\n"
            "Bottom Margin=0.2\r\nRight Margin=0.3\r\n");
    f.close();
    const QStringList expected{"120", "340", "7.0", "4.0", "0.25", "0.1", "0.2", "0.3"};
    EXPECT_EQ(texts(uploadFallbacksOfFile(path)), expected);
}

TEST(UploadFallbacks, WithoutAFileANewSetsValuesStandIn)
{
    QTemporaryDir dir;
    // The first printer's paper of a new set.
    const QStringList expected{"0", "0", "6.0", "3.0", "1.375", "0.125", "0.0", "0.125"};
    EXPECT_EQ(texts(uploadFallbacksOfFile(dir.filePath(QStringLiteral("missing.dat")))), expected);
    EXPECT_EQ(texts(uploadFallbacksOfFile(QString())), expected);
    // A folder is no parameter file either.
    EXPECT_EQ(texts(uploadFallbacksOfFile(dir.path())), expected);
}

} // namespace

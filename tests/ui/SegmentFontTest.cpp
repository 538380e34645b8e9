// The weight display's seven-segment face: the DSEG7 font, bold, at the size
// asked for, whether the system has it installed or the built-in copy is used.
#include "platform/gui/SegmentFont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(SegmentFont, IsTheBoldDseg7FaceAtTheSizeAskedFor)
{
    for (const int size : {64, 20}) {
        const QFont font = dalmet::segmentFont(size);
        const QFontInfo shown(font);
        EXPECT_EQ(shown.family(), QStringLiteral("DSEG7 Classic")) << size;
        EXPECT_TRUE(shown.bold()) << size;
        EXPECT_EQ(shown.pixelSize(), size);
        // Its "8" is as wide as its "1": a seven-segment face, not a fallback.
        const QFontMetrics metrics(font);
        EXPECT_EQ(metrics.horizontalAdvance(QLatin1Char('8')), metrics.horizontalAdvance(QLatin1Char('1'))) << size;
    }
}

} // namespace

// The main window shows Dalmet's own icon, at both sizes the build renders,
// the same pictures the icon theme gets.
#include "platform/FakeSerialPort.h"
#include "platform/Waiter.h"
#include "ui/ApplicationIcon.h"
#include "ui/Main.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace dalmet;

TEST(ApplicationIcon, MainWindowShowsTheRenderedIcon)
{
    MainFormOptions o;
    o.comPort = new FakeSerialPort();
    InstantWaiter waiter;
    o.waiter = &waiter;
    o.semaphoreName = QStringLiteral("dalmet-icon-test-%1").arg(QCoreApplication::applicationPid());
    TMainForm main(o);

    const QIcon icon = main.windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {48, 256}) {
        // Both premultiplied, as a pixmap holds them.
        const QImage rendered =
            QImage(QStringLiteral(DALMET_BINARY_DIR "/icons/%1x%1/com.norvanescales.dalmet.png").arg(size))
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(rendered.size(), QSize(size, size));
        const QImage shown =
            icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_TRUE(shown == rendered) << "the window's " << size << " px icon is not the rendered one";
    }
}

// The window system finds the desktop entry (and its icon) for the window by this name.
TEST(ApplicationIcon, IdNamesTheShippedDesktopEntry)
{
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(DALMET_SOURCE_DIR "/packaging/") + QLatin1String(kApplicationId)
                                  + QStringLiteral(".desktop")))
        << kApplicationId;
}

} // namespace

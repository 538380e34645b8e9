// The moment the start-up benchmark reads: once, after the window's first
// paint while it is on the screen, never before it is shown.
#include "platform/gui/FirstShown.h"

#include <QPainter>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

struct CountingWindow : QWidget {
    int paints = 0;
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

TEST(FirstShown, ComesOnceAfterTheFirstPaintOfTheShownWindow)
{
    CountingWindow window;
    window.resize(200, 100);
    int calls = 0;
    int paintsAtCall = -1;
    bool exposedAtCall = false;
    dalmet::whenFirstShown(&window, [&] {
        ++calls;
        paintsAtCall = window.paints;
        exposedAtCall = window.windowHandle() && window.windowHandle()->isExposed();
    });

    // Not shown: nothing to report however long the loop runs.
    QTest::qWait(100);
    EXPECT_EQ(calls, 0);

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 5000));
    EXPECT_GE(paintsAtCall, 1) << "reported before the window was painted";
    EXPECT_TRUE(exposedAtCall) << "reported before the window was on the screen";

    // Later paints and a second showing report nothing more.
    window.update();
    window.hide();
    window.show();
    QTest::qWait(200);
    EXPECT_EQ(calls, 1);
}

} // namespace

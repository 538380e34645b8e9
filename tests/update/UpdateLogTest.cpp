// The update log: when lines are kept, and how long the list grows.
#include "update/UpdateLog.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace dalmet;

namespace {

// Feeds UpdateLog through add() and reads the outcome back from a list held in memory. The context
// passed with a line decides whether it is kept and whether the log is shown, while the list's
// present contents decide whether a reply may go in and whether the oldest line must go.
struct ListLog : UpdateLogList {
    QStringList lines;
    bool visible = false;
    void showLog() override { visible = true; }
    void hideLog() override { visible = false; }
    void clearLog() override { lines.clear(); }
    void removeFirstLogLine() override { lines.removeFirst(); }
    void appendLogLine(const QString& t) override { lines << t; }
};

UpdateLogContext context(bool logging, bool panel, bool viewLog)
{
    UpdateLogContext c;
    c.logging = logging;
    c.panelVisible = panel;
    // Captured by value, since the callback runs after this function's parameter is gone.
    c.viewLog = [viewLog] { return viewLog; };
    return c;
}

TEST(UpdateLog, KeptOnlyWhileLoggingAndTheUpdateIsOnScreen)
{
    struct Case {
        bool logging, panel;
        int kept;
    };
    for (const Case c : {Case{false, true, 0}, Case{true, false, 0}, Case{false, false, 0}, Case{true, true, 1}}) {
        ListLog log;
        // The temporary UpdateLog ends with this statement, but the lines stay in log, which is
        // new for each case.
        UpdateLog(log).add(context(c.logging, c.panel, false), QStringLiteral(">> x"));
        EXPECT_EQ(log.lines.size(), c.kept) << c.logging << c.panel;
    }
}

TEST(UpdateLog, NeverStartsWithAReply)
{
    ListLog log;
    UpdateLog book(log);
    const auto ctx = context(true, true, false);
    // Dropped because the list is still empty; the same text is kept once a block precedes it.
    book.add(ctx, QStringLiteral("<< ACK"));
    book.add(ctx, QStringLiteral(">> block"));
    book.add(ctx, QStringLiteral("<< ACK"));
    EXPECT_EQ(log.lines, QStringList({QStringLiteral(">> block"), QStringLiteral("<< ACK")}));
}

TEST(UpdateLog, ShownOnlyWithViewLog)
{
    for (bool viewLog : {false, true}) {
        ListLog log;
        UpdateLog(log).add(context(true, true, viewLog), QStringLiteral(">> x"));
        EXPECT_EQ(log.visible, viewLog);
    }
}

TEST(UpdateLog, OldestLinesGoPastTheCap)
{
    ListLog log;
    UpdateLog book(log);
    const auto ctx = context(true, true, false);
    for (int i = 0; i < 3000; ++i)
        book.add(ctx, QStringLiteral(">> %1").arg(i));
    // Past 1400 lines the first goes before the next is added.
    ASSERT_EQ(log.lines.size(), kUpdateLogMaxLines + 1);
    EXPECT_EQ(log.lines.back(), QStringLiteral(">> 2999"));
    EXPECT_EQ(log.lines.front(), QStringLiteral(">> %1").arg(3000 - kUpdateLogMaxLines - 1));
}

} // namespace

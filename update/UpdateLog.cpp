/*
 * Keeps a bounded update log in the window's list, with count_ tracking the lines it holds.
 */
#include "update/UpdateLog.h"

namespace dalmet {

bool UpdateLog::add(const UpdateLogContext& ctx, const QString& text)
{
    if (!ctx.logging || !ctx.panelVisible)
        return false;
    // Replies are dropped until another line, such as a sent block, opens the log.
    if (count_ == 0 && text.startsWith(QStringLiteral("<<")))
        return false;
    if (!shown_ && ctx.viewLog && ctx.viewLog())
        show();
    // Tested before appending, so the list peaks at kUpdateLogMaxLines + 1.
    if (count_ > kUpdateLogMaxLines) {
        list_.removeFirstLogLine();
        --count_;
    }
    list_.appendLogLine(text);
    ++count_;
    return true;
}

void UpdateLog::show()
{
    shown_ = true;
    list_.showLog();
}

void UpdateLog::hide()
{
    shown_ = false;
    list_.hideLog();
}

void UpdateLog::clear()
{
    count_ = 0;
    list_.clearLog();
}

} // namespace dalmet

#include "update/UpdateLog.h"

namespace dalmet {

void logUpdateLine(UpdateLogList& list, const UpdateLogContext& ctx, const QString& text)
{
    if (!ctx.logging || !ctx.panelVisible)
        return;
    if (list.logCount() == 0 && text.startsWith(QStringLiteral("<<")))
        return;
    if (!list.logVisible() && ctx.viewLog && ctx.viewLog())
        list.showLog();
    if (list.logCount() > kUpdateLogMaxLines)
        list.removeFirstLogLine();
    list.appendLogLine(text);
}

} // namespace dalmet

/*
 * Hands the line from the poll to a transfer and back; both ways the exchange is idle before the
 * other timer takes over.
 */
#include "station/EditorSteps.h"

#include "link/IndicatorLink.h"
#include "platform/Timer.h"
#include "transfer/TransferExchange.h"

namespace dalmet {

void EditorSteps::editorOpening()
{
    link.cancelTareEntry();
    pollTimer.setInterval(0);
    exchange.resetToIdle();
    parameterTimer.start();
}

void EditorSteps::editorClosed()
{
    exchange.resetToIdle();
    link.restartPolling();
    parameterTimer.stop();
    pollTimer.setInterval(kLinkPollIntervalMs);
}

} // namespace dalmet

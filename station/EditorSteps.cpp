#include "station/EditorSteps.h"

#include "link/IndicatorLink.h"
#include "platform/Timer.h"

namespace dalmet {

void EditorSteps::editorOpening()
{
    link.cancelTareEntry();
    pollTimer.setInterval(0);
    state.TransferState = 0;
    parameterTimer.start();
}

void EditorSteps::editorClosed()
{
    state.TransferState = 0;
    state.PollState = 0;
    parameterTimer.stop();
    pollTimer.setInterval(kLinkPollIntervalMs);
}

} // namespace dalmet

// decodeFrame: the newest display frame onto the front panel, then the one
// command that may go in the pause after it.
#include "link/IndicatorLink.h"

#include "link/CommandQueue.h"
#include "link/FrameDecoder.h"

namespace dalmet {

namespace {
constexpr int kCommandSentFrames = 10; // "Command Sent!" goes on the frame after these
const char kSpinner[] = {'/', '-', '\\', '|'};
} // namespace

bool IndicatorLink::decodeFrame()
{
    LinkState& s = *s_;
    try {
        if (++s.SpinnerIndex > 3 || s.SpinnerIndex < 0)
            s.SpinnerIndex = 0;
        panel_.ConnectedText = QStringLiteral("Connected!  ") + QLatin1Char(kSpinner[s.SpinnerIndex]);

        const DecodedFrame d = parseDisplayFrame(s.FrameText);
        panel_.Weight = d.weight;
        s.HoldDisplay = d.hold;
        s.WeightDecimals = d.weightDecimals;
        panel_.gUnitsArrow = d.g;
        panel_.lbUnitsArrow = d.lb;
        panel_.kgUnitsArrow = d.kg;
        panel_.ozUnitsArrow = d.oz;
        panel_.NetArrow = d.net;
    } catch (...) {
    }

    // A submitted tare disappears with the first frame after it.
    if (panel_.TareWt.state == TareState::Submitted)
        panel_.TareWt.state = TareState::Hidden;

    // Bytes of the next frame may have arrived since this one was taken.
    s.RxAccumulator = incompleteFrameTail(s.RxAccumulator);

    bool ok = true;
    try {
        switch (sendPendingCommand(s, *port_)) {
        case SentCommand::Byte:
            panel_.CommandSentVisible = true;
            break;
        case SentCommand::Text:
            break;
        case SentCommand::WriteFailed:
            // The command waits for the next frame; the display says the link failed.
            ok = false;
            [[fallthrough]];
        case SentCommand::None:
            // Frames that send nothing count down "Command Sent!".
            if (panel_.CommandSentVisible && ++s.CommandSentFrames > kCommandSentFrames) {
                s.CommandSentFrames = 0;
                panel_.CommandSentVisible = false;
            }
            break;
        }
    } catch (...) {
        ok = false;
    }
    showPanel();
    Q_EMIT frameDecoded();
    return ok;
}

} // namespace dalmet

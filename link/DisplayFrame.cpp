// decodeFrame: the newest display frame onto the front panel, then the one
// command that may go in the pause after it.
#include "link/IndicatorLink.h"

#include "link/CommandQueue.h"
#include "link/DisplayReading.h"
#include "link/FrameDecoder.h"
#include "platform/LogCategories.h"

namespace dalmet {

namespace {
constexpr int kCommandSentFrames = 10; // "Command Sent!" goes on the frame after these
const char kSpinner[] = {'/', '-', '\\', '|'};
} // namespace

bool IndicatorLink::decodeFrame()
{
    LinkState& s = *s_;
    if (++s.SpinnerIndex > 3 || s.SpinnerIndex < 0)
        s.SpinnerIndex = 0;
    panel_.ConnectedText = QStringLiteral("Connected!  ") + QLatin1Char(kSpinner[s.SpinnerIndex]);

    // The frame was decoded when it arrived; one that did not come
    // through the receive path is decoded now.
    if (newest_.frame != s.FrameText || s.FrameText.isEmpty())
        newest_ = readingFromFrame(s.FrameText, QDateTime::fromMSecsSinceEpoch(clock_()));
    shown_ = newest_;
    const DecodedFrame& d = shown_.decoded;
    panel_.Weight = d.weight;
    s.HoldDisplay = d.hold;
    s.WeightDecimals = d.weightDecimals;
    panel_.gUnitsArrow = d.g;
    panel_.lbUnitsArrow = d.lb;
    panel_.kgUnitsArrow = d.kg;
    panel_.ozUnitsArrow = d.oz;
    panel_.NetArrow = d.net;

    // A submitted tare disappears with the first frame after it.
    if (panel_.TareWt.state == TareState::Submitted)
        panel_.TareWt.state = TareState::Hidden;

    // Bytes of the next frame may have arrived since this one was taken.
    s.RxAccumulator = incompleteFrameTail(s.RxAccumulator);

    bool ok = true;
    const char byte = s.PendingCommand;
    const QByteArray text = s.PendingCommandText;
    const SentCommand sent = sendPendingCommand(s, *port_);
    commandInFlight_ = sent == SentCommand::Byte ? byte : 0;
    textInFlight_ = sent == SentCommand::Text ? text : QByteArray();
    switch (sent) {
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
    showPanel();
    // Long runs count the frames shown from this line.
    qCDebug(lcLink).noquote() << "frame shown" << panel_.Weight;
    Q_EMIT frameDecoded();
    return ok;
}

void IndicatorLink::onWriteFailed(const QString& message)
{
    if (commandInFlight_ == 0 && textInFlight_.isEmpty()) {
        hooks_->lateWriteFailed(message); // a poll's, or a transfer's
        return;
    }
    LinkState& s = *s_;
    // As when the write is refused at once: not reported as sent, the display
    // says the link failed, and the command goes again after a later frame
    // unless a newer one took its place.
    if (commandInFlight_ != 0 && s.PendingCommand == 0)
        s.PendingCommand = commandInFlight_;
    if (!textInFlight_.isEmpty() && s.PendingCommandText.isEmpty())
        s.PendingCommandText = textInFlight_;
    commandInFlight_ = 0;
    textInFlight_.clear();
    panel_.CommandSentVisible = false;
    s.CommandSentFrames = 0;
    panel_.Weight = kErrorWeight;
    showPanel();
}

} // namespace dalmet

/*
 * Holds at most one command byte and one command text in LinkState until sendPendingCommand()
 * writes one of them to the port, the text first.
 */
#include "link/CommandQueue.h"

#include "platform/SerialPort.h"

#include <QString>

namespace dalmet {

void queueCommand(LinkState& s, char command) { s.PendingCommand = command; }

void queueTare(LinkState& s, const QString& tare)
{
    s.PendingCommandText = "T" + tare.toLatin1() + kCr;
}

SentCommand sendPendingCommand(LinkState& s, SerialPort& port)
{
    if (!s.PendingCommandText.isEmpty()) {
        // A failed write returns before the clear, so the text stays queued for the next call.
        if (!port.putString(s.PendingCommandText))
            return SentCommand::WriteFailed;
        s.PendingCommandText.clear();
        return SentCommand::Text;
    }
    if (s.PendingCommand != 0) {
        if (!port.putChar(s.PendingCommand))
            return SentCommand::WriteFailed;
        s.PendingCommand = 0;
        return SentCommand::Byte;
    }
    return SentCommand::None;
}

} // namespace dalmet

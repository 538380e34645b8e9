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
        const QByteArray text = s.PendingCommandText;
        s.PendingCommandText.clear();
        port.putString(text);
        return SentCommand::Text;
    }
    if (s.PendingCommand != 0) {
        const char c = s.PendingCommand;
        s.PendingCommand = 0;
        port.putChar(c);
        return SentCommand::Byte;
    }
    return SentCommand::None;
}

} // namespace dalmet

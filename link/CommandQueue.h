#pragma once
// The front-panel command queue: one command byte and one text wait for the
// pause after the next decoded display frame, so that they never cut into a
// frame the indicator is sending. At most one leaves per frame, the text first.
#include "link/ControlBytes.h"
#include "link/LinkState.h"

namespace dalmet {

class SerialPort;

constexpr char kBel = 0x07;

// A new command key replaces a byte that has not been sent yet.
void queueCommand(LinkState& s, char command);
// Enter with a tare entry: "T", the tare and a carriage return.
void queueTare(LinkState& s, const QString& tare);

enum class SentCommand { None, Text, Byte, WriteFailed };
// Sends what waits, after a decoded frame: the text if there is one, else the
// byte. A command the port would not take stays queued for the next frame, so
// it is never reported as sent when it was not.
SentCommand sendPendingCommand(LinkState& s, SerialPort& port);

} // namespace dalmet

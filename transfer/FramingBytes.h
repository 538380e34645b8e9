#pragma once
// The bytes that a transfer record can never carry.
#include <QChar>

namespace dalmet::transfer {

// The bytes that frame a transfer or end a line: NUL, STX, EOT, ACK, LF, CR
// and NAK. No record can carry them; every other byte (a tab in a custom
// output's literal, an ESC in a token) is data.
inline bool isFramingByte(QChar c)
{
    switch (c.unicode()) {
    case 0x00: case 0x02: case 0x04: case 0x06: case 0x0a: case 0x0d: case 0x15: return true;
    default: return false;
    }
}

} // namespace dalmet::transfer

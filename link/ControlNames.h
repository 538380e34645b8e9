#pragma once

#include <QLatin1String>
#include <QString>

namespace dalmet {

// A control character as the line's traffic views write it: STX becomes "<STX>".
// Only for codes below 0x20.
inline QString controlMark(char16_t code)
{
    static const char* const kNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                           "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                           "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                           "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    return QLatin1Char('<') + QLatin1String(kNames[code & 0x1f]) + QLatin1Char('>');
}

} // namespace dalmet

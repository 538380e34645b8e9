/*
 * Builds the loader's blocks from plain bodies; only bslBlock adds the check byte, the other
 * builders leave it off.
 */
#include "update/BslBlocks.h"

namespace dalmet {

quint8 bslCheckByte(const QByteArray& body)
{
    quint8 x = 0;
    for (char c : body)
        x ^= quint8(c);
    // A body of the single byte 0x04 gives 0x84.
    return quint8(x | 0x80);
}

QByteArray bslEntryBody()
{
    QByteArray b;
    b.append(kStx).append("BSL").append(kEtx);
    return b;
}

QByteArray bslLineBody(const QByteArray& line)
{
    QByteArray b = line;
    b.append(kCr).append(kLf);
    return b;
}

QByteArray bslEndBody() { return QByteArray(1, kEot); }

QByteArray bslBlock(const QByteArray& body)
{
    QByteArray b = body;
    b.append(char(bslCheckByte(body)));
    return b;
}

} // namespace dalmet

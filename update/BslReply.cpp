/*
 * Turns the loader's raw answer into a decision and the traffic into log text, without keeping any
 * state between calls.
 */
#include "update/BslReply.h"

#include "update/BslBlocks.h"

namespace dalmet {

BslReplyKind analyseBslReply(const QByteArray& reply)
{
    // Must come first: back() may not be called on an empty array.
    if (reply.isEmpty())
        return BslReplyKind::Incomplete;
    switch (reply.back()) {
    case kAck:
        return BslReplyKind::Ack;
    case kNak:
        return BslReplyKind::Nak;
    default:
        return BslReplyKind::Incomplete;
    }
}

namespace {
QString hexByte(quint8 b)
{
    // Width 2 with zero fill makes 0x0A read <0A>.
    return QStringLiteral("<%1>").arg(uint(b), 2, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString bslSentLogLine(const QByteArray& sent, quint8 checkByte)
{
    return QStringLiteral(">> ") + QString::fromLatin1(sent) + QStringLiteral("  ") + hexByte(checkByte);
}

QString bslUnknownReplyLogLine(const QByteArray& reply)
{
    QString s = QStringLiteral("<< ??? - ");
    for (char c : reply)
        s += hexByte(quint8(c));
    return s;
}

} // namespace dalmet

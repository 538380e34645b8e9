#pragma once
// What the bootstrap loader's answer to a block means, and how the traffic is
// written to the update log.
#include <QByteArray>
#include <QString>

namespace dalmet {

enum class BslReplyKind { Ack, Nak, Incomplete };

// Judged by the last byte collected: ACK or NAK there ends the reply; any
// other byte means the reply is not complete yet (stray bytes before the
// answer are tolerated, an answer followed by more bytes is not an answer).
BslReplyKind analyseBslReply(const QByteArray& reply);

// ">> " + the block as sent + "  <" + check byte in hex + ">".
QString bslSentLogLine(const QByteArray& sent, quint8 checkByte);
// "<< ??? - " + every reply byte as "<HH>".
QString bslUnknownReplyLogLine(const QByteArray& reply);

inline const QString kBslAckLog = QStringLiteral("<< ACK");
inline const QString kBslNakLog = QStringLiteral("<< NAK");
inline const QString kBslTimeoutLog = QStringLiteral("<< !TIMEOUT!");

} // namespace dalmet

#pragma once
// The blocks the indicator's bootstrap loader understands: the entry block
// that switches it into loader mode, one block per update-file line, and the
// end block that makes it reload. Every block ends in a check byte.
#include "link/ControlBytes.h"
#include <QByteArray>
#include <QtGlobal>

namespace dalmet {

// The loader's block buffer holds a line of at most this many characters
// (followed by CR, LF and the check byte); longer lines are never sent.
constexpr int kBslMaxLineLength = 257;

// XOR of every byte, with the top bit set so it never reads as a control byte.
quint8 bslCheckByte(const QByteArray& body);

// Block bodies, without their check byte.
QByteArray bslEntryBody();                      // STX "BSL" ETX
QByteArray bslLineBody(const QByteArray& line); // line CR LF
QByteArray bslEndBody();                        // EOT

// A body followed by its check byte, as it goes on the line.
QByteArray bslBlock(const QByteArray& body);

} // namespace dalmet

/*
 * Judges a word by its form alone, without asking whether the device exists.
 */
#include "platform/SerialLine.h"

#include "platform/NetworkAddress.h"

#include <QRegularExpression>

namespace dalmet {

bool looksLikeSerialDevice(const QString& word)
{
    // COM1 to COM999 match in either case; COM0 and COM1000 do not.
    static const QRegularExpression windowsPort(QStringLiteral("^(\\\\\\\\\\.\\\\)?COM[1-9][0-9]{0,2}$"),
                                                QRegularExpression::CaseInsensitiveOption);
    return word.startsWith(QLatin1String("/dev/")) || windowsPort.match(word).hasMatch() || isNetworkDevice(word);
}

} // namespace dalmet

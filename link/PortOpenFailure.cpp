/*
 * Joins the device name and the port's own error text, then appends a hint picked by the kind of
 * failure and by where the line is read; the port is only read, so the text describes its latest
 * failed opening.
 */
#include "link/PortOpenFailure.h"

#include "platform/SerialPort.h"

namespace dalmet {

QString portOpenFailureText(const SerialPort& port, OpenAdvice advice)
{
    const bool window = advice == OpenAdvice::Window;
    // An empty or blank error text gets a general reason, so the line never ends at the colon.
    QString reason = port.errorString().trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("the port did not open");
    QString line = port.deviceName() + QStringLiteral(": ") + reason;
    switch (port.openFailure()) {
    case OpenFailure::NoPermission:
        line += window ? QStringLiteral(" - add your user to the dialout group (sudo usermod -aG dialout $USER), "
                                        "then log out and in again.")
                       : QStringLiteral("; join the dialout group (sudo usermod -aG dialout $USER), then log in again");
        break;
    case OpenFailure::Busy:
        line += window ? QStringLiteral(" - another program holds the port; close it, then press F2.")
                       : QStringLiteral("; another program holds the port (a running Dalmet, a terminal program)");
        break;
    // Other causes get no hint.
    default:
        break;
    }
    return line;
}

} // namespace dalmet

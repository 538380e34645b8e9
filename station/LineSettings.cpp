/*
 * Builds the port settings for a headless run: defaults first, then Port.Ini, then each
 * command-line override, and last a check that a port is selected.
 */
#include "station/LineSettings.h"

#include <QDir>
#include <QFileInfo>

namespace dalmet {

LineSetup resolveLine(const QString& portIni, const LineOverrides& o)
{
    LineSetup l;
    // A missing Port.Ini reads as the defaults; only the port dialog writes it.
    if (QFileInfo::exists(portIni))
        l.settings = loadPortSettings(portIni);
    l.portNumber = leadingNumber(l.settings.comNo);
    if (!o.device.isEmpty()) {
        // A device path needs no port number from Port.Ini, so number 1 stands in and lets the
        // check at the end pass.
        if (l.portNumber <= 0) {
            l.portNumber = 1;
            l.settings.comNo = QStringLiteral("1");
        }
        l.settings.device = o.device;
    }
    if (o.baud) {
        // The settings hold an index into baudItems(), not a rate. A rate outside that list gives
        // -1 and leaves the earlier choice in force.
        const int index = baudItems().indexOf(QString::number(*o.baud));
        if (index >= 0)
            l.settings.baud = index;
    }
    if (o.parity)
        l.settings.parity = parityItems().indexOf(*o.parity == PortParity::Even ? QStringLiteral("Even")
                                                  : *o.parity == PortParity::Odd ? QStringLiteral("Odd")
                                                                                 : QStringLiteral("None"));
    if (o.mode)
        l.settings.mode = *o.mode == 1 ? 1 : 0;
    if (l.portNumber <= 0 || l.settings.device.isEmpty())
        l.error = QStringLiteral("No Communications Port Selected: %1 selects no port; give --device PATH, or choose "
                                 "the port in Dalmet (F2-Port Settings)")
                      .arg(QDir::toNativeSeparators(portIni));
    return l;
}

} // namespace dalmet

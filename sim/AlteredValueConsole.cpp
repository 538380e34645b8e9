/*
 * Changes the driver's PC-mode altered value from a typed line. The words are parsed into a
 * scratch value first, so a rejected command leaves the fault already set as it was.
 */
#include "sim/AlteredValueConsole.h"

namespace kx480 {

namespace {
const QString kCommand = QStringLiteral("alter-value");
}

QString alteredValueHelp()
{
    return QStringLiteral("          pc fault: alter-value <record> <field> <value> | alter-value off  "
                          "(keep one field of a download changed)");
}

QString applyAlteredValueCommand(PtyDriver& driver, const QString& line)
{
    // simplified() turns each run of blanks into one space, so section 1 onward is exactly the
    // arguments, in their typed letter case.
    const QString l = line.simplified();
    if (l.section(QLatin1Char(' '), 0, 0).compare(kCommand, Qt::CaseInsensitive) != 0)
        return {};
    const QString rest = l.section(QLatin1Char(' '), 1);
    AlteredValue& alter = driver.pcMode().alteredValue;
    if (rest.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0) {
        alter = {};
        return QStringLiteral("ok");
    }
    AlteredValue parsed;
    if (const QString why = parseAlteredValue(rest, &parsed); !why.isEmpty())
        return QStringLiteral("? ") + why;
    alter = parsed;
    return QStringLiteral("ok: ") + alter.describe();
}

} // namespace kx480

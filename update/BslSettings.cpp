/*
 * Fills in the defaults before looking for bsl.Ini, so a missing file leaves a delay of 10 ms and
 * logging off, whatever the state held before.
 */
#include "update/BslSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>

namespace dalmet {

void loadBslSettings(LinkState& state)
{
    state.LineDelay = kDefaultLineDelay;
    state.UpdateLogging = false;
    const QString path = programFile(QStringLiteral("bsl.Ini"));
    if (!QFileInfo::exists(path))
        return;
    const IniFile ini(path);
    state.LineDelay = qMax(1, ini.readInteger(QStringLiteral("BSL"), QStringLiteral("LineDelay"), kDefaultLineDelay));
    state.UpdateLogging = markerExists(QStringLiteral("loghex.dta"));
}

} // namespace dalmet

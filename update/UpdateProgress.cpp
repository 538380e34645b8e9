/*
 * Builds the progress label's wording and percentage from plain values, and flips the label's
 * colours in the caller's ProgressLook.
 */
#include "update/UpdateProgress.h"

namespace dalmet {

QString transferStartText(const QString& fileName)
{
    return QStringLiteral("Transferring ") + fileName + QStringLiteral(", please wait...");
}

int transferPercent(int position, int maximum)
{
    // An empty or negative maximum reads as 0%, which also avoids dividing by zero.
    if (maximum <= 0)
        return 0;
    // Converted before dividing, since integer division would give 0 until position reached
    // maximum.
    const float ratio = float(position) / float(maximum);
    const float percent = ratio * 100.0f;
    // Drops the fraction, so 199 of 200 gives 99; nothing clamps a position beyond maximum.
    return int(percent);
}

QString transferProgressText(const QString& fileName, int position, int maximum)
{
    return QStringLiteral("Transferring ") + fileName + QStringLiteral(", ")
        + QString::number(transferPercent(position, maximum)) + QStringLiteral("% complete.");
}

void swapLabelColours(ProgressLook& look)
{
    if (look.background == PanelColour::Red) {
        look.background = PanelColour::Yellow;
        look.textColour = PanelColour::Red;
    } else {
        look.background = PanelColour::Red;
        look.textColour = PanelColour::Yellow;
    }
}

} // namespace dalmet

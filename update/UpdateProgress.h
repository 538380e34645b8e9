#pragma once
// What the update progress panel shows: the label's text and colours, the
// bar and which buttons are offered. The window only draws it.
#include <QString>

namespace dalmet {

enum class PanelColour { Red, Yellow, Navy, White };

struct ProgressLook {
    QString text;
    PanelColour background = PanelColour::Red;
    PanelColour textColour = PanelColour::Yellow;
    bool bold = true;
    int barMax = 0;
    int barValue = 0;
    bool retryVisible = false;
    bool closeVisible = false;
};

inline const QString kTransferFailedText = QStringLiteral("Transfer Failed!");
inline const QString kTransferCompleteText = QStringLiteral("Transfer Complete!!");
inline const QString kReloadNoticeText = QStringLiteral("Please wait while the KX480 reloads...");

// "Transferring NAME, please wait..." when the panel first shows.
QString transferStartText(const QString& fileName);
// "Transferring NAME, P% complete." with P truncated from single precision.
QString transferProgressText(const QString& fileName, int position, int maximum);
// The percentage shown for a bar position.
int transferPercent(int position, int maximum);
// Red with yellow text becomes yellow with red text, anything else red with
// yellow text: the label blinks as lines go out.
void swapLabelColours(ProgressLook& look);

} // namespace dalmet

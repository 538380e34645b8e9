#include "platform/gui/SegmentFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace dalmet {

namespace {
const QString kFamily = QStringLiteral("DSEG7 Classic");
} // namespace

QFont segmentFont(int pixelSize)
{
    static const QString family = [] {
        // Installed (fonts-dseg): the system's font list has it. Adding the
        // file again as an application font would throw away the whole font
        // list, to be read again at the first text drawn: a few milliseconds
        // of every start.
        if (QFontDatabase::styles(kFamily).contains(QStringLiteral("Bold")))
            return kFamily;
        const QStringList candidates{
            QStringLiteral("/usr/share/fonts/truetype/dseg/DSEG7Classic-Bold.ttf"),
            QStringLiteral("/usr/local/share/fonts/DSEG7Classic-Bold.ttf"),
            // Built in (SIL Open Font License, which allows it): for systems
            // without the font package, Windows among them.
            QStringLiteral(":/fonts/DSEG7Classic-Bold.ttf"),
        };
        for (const QString& file : candidates) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty())
                    return families.constFirst();
            }
        }
        return QStringLiteral("Monospace");
    }();
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

} // namespace dalmet

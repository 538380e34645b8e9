#include "platform/gui/SegmentFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace dalmet {

QFont segmentFont(int pixelSize)
{
    static const QString family = [] {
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

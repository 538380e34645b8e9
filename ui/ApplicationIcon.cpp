#include "ui/ApplicationIcon.h"

#include <QString>

namespace dalmet {

QIcon applicationIcon()
{
    QIcon icon;
    for (const int size : {48, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(kApplicationId)),
                     QSize(size, size));
    return icon;
}

} // namespace dalmet

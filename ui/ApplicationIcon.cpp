#include "ui/ApplicationIcon.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPixmap>
#include <QString>

namespace dalmet {

namespace {
QIcon* gIcon = nullptr;

QIcon readIcon()
{
    QIcon icon;
    for (const int size : {48, 256}) {
        // Read as the PNG it is: left to find the format, the reader loads
        // every image format plugin (GIF, ICO, JPEG and libjpeg) to ask each
        // whether it reads PNG.
        QImageReader reader(QStringLiteral(":/icons/%1x%1/%2.png").arg(size).arg(QLatin1String(kApplicationId)),
                            "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            icon.addPixmap(QPixmap::fromImage(picture));
    }
    return icon;
}
} // namespace

QIcon applicationIcon()
{
    // Read once: the application and the main window both take it at start,
    // and each reading decodes both pictures (a few milliseconds).
    if (!gIcon) {
        gIcon = new QIcon(readIcon());
        // Its pixmaps go with the application, not after it.
        qAddPostRoutine([] {
            delete gIcon;
            gIcon = nullptr;
        });
    }
    return *gIcon;
}

} // namespace dalmet

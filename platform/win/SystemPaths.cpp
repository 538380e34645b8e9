#include "platform/SystemPaths.h"

#include <QDir>
#include <QStandardPaths>

namespace dalmet {

QString sharedConfigFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString defaultReaderPath()
{
    // The Explorer opens a file given to it with the handler of its type.
    QString windows = qEnvironmentVariable("SystemRoot");
    if (windows.isEmpty())
        windows = QStringLiteral("C:/Windows");
    return QDir::fromNativeSeparators(windows) + QStringLiteral("/explorer.exe");
}

} // namespace dalmet

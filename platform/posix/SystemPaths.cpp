/*
 * Gives the user's configuration folder and the program that opens files; an empty or relative
 * XDG_CONFIG_HOME falls back to .config in the home folder.
 */
#include "platform/SystemPaths.h"

#include <QDir>

namespace dalmet {

QString sharedConfigFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config;
}

QString defaultReaderPath() { return QStringLiteral("/usr/bin/xdg-open"); }

} // namespace dalmet

#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace dalmet {

QString programFolder()
{
    QString folder = QString::fromLocal8Bit(qgetenv("DALMET_HOME"));
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share/Dalmet");
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString programFile(const QString& name)
{
    return programFolder() + QLatin1Char('/') + name;
}

bool markerExists(const QString& name)
{
    return QFileInfo::exists(programFile(name));
}

} // namespace dalmet

/*
 * Joins the lock file's name to a per-user runtime folder, or the temp folder if that is missing,
 * and releases the lock on destruction.
 */
#include "platform/InstanceLock.h"

#include <QDir>

namespace dalmet {

QString InstanceLock::runtimeFolder()
{
    const QByteArray rt = qgetenv("XDG_RUNTIME_DIR");
    if (!rt.isEmpty() && QDir(QString::fromLocal8Bit(rt)).exists())
        return QString::fromLocal8Bit(rt);
    return QDir::tempPath();
}

InstanceLock::InstanceLock(const QString& name)
    : path_(runtimeFolder() + QLatin1Char('/') + name)
{
}

InstanceLock::~InstanceLock() { release(); }

} // namespace dalmet

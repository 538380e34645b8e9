#include "platform/SerialLine.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace dalmet {

QString defaultDeviceForPort(int portNumber) { return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1); }

bool isPseudoTerminal(const QString& devicePath)
{
    const QString real = QFileInfo(devicePath).canonicalFilePath();
    return (real.isEmpty() ? devicePath : real).startsWith(QLatin1String("/dev/pts/"));
}

bool serialDevicePresent(const QString& device)
{
    // A pseudo-terminal's number is handed to the next terminal that opens
    // (another program's, a login's): one named by number never comes back.
    if (device.startsWith(QLatin1String("/dev/pts/")))
        return false;
    // Follows symbolic links: a /dev/serial/by-id/ name exists only while its
    // adapter is plugged in.
    return !device.isEmpty() && QFileInfo::exists(device);
}

bool serialLineGone(SerialHandle handle, const QString& openedPath)
{
    if (handle < 0)
        return true;
    if (!openedPath.isEmpty() && !QFileInfo::exists(openedPath))
        return true;
    pollfd p{int(handle), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

DeviceAccess serialDeviceAccess(const QString& devicePath)
{
    // EACCES and EBUSY (and a lock file held by another process) both reach
    // QSerialPort as a permission error; whether we may use the node at all
    // tells them apart.
    const QByteArray path = QFile::encodeName(devicePath);
    if (::access(path.constData(), R_OK | W_OK) != 0)
        return errno == ENOENT ? DeviceAccess::Missing : DeviceAccess::Denied;
    return DeviceAccess::Allowed;
}

} // namespace dalmet

/*
 * Matches devices with their links by resolving both to a canonical path, so one adapter is
 * recognised under either name. linksByTarget() builds that table from the folder;
 * stableDeviceName() looks up a single device in it, and serialDeviceChoices() merges it with the
 * ports the system reports. A path that cannot be resolved stands for itself.
 */
#include "platform/SerialDevices.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <map>

namespace dalmet {

namespace {
// Links in the folder by the device they lead to.
std::map<QString, QString> linksByTarget(const QString& folder)
{
    std::map<QString, QString> links;
    const QDir dir(folder);
    // System is in the filter because links to device nodes do not count as regular files. The
    // order by name decides which link wins when two lead to the same device.
    const QStringList names = dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const QString link = dir.filePath(name);
        const QString target = QFileInfo(link).canonicalFilePath();
        if (!target.isEmpty() && !links.count(target))
            links[target] = link;
    }
    return links;
}

QString shortNameOf(const QString& device)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    return QFileInfo(target.isEmpty() ? device : target).fileName();
}
} // namespace

QString SerialDeviceChoice::displayText() const
{
    if (shortName.isEmpty() || QFileInfo(device).fileName() == shortName)
        return device;
    return device + QStringLiteral("  (") + shortName + QLatin1Char(')');
}

QString stableDeviceName(const QString& device, const QString& folder)
{
    if (device.isEmpty())
        return device;
    // The closing slash keeps a sibling folder with a longer name from matching. Names inside the
    // folder return before any lookup, so one stored for an unplugged adapter is kept.
    const QString inFolder = QDir(folder).absolutePath() + QLatin1Char('/');
    if (device.startsWith(inFolder))
        return device;
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return device;
    const auto links = linksByTarget(folder);
    const auto it = links.find(target);
    return it == links.end() ? device : it->second;
}

QList<SerialDeviceChoice> serialDeviceChoices(const QStringList& systemLocations, const QString& folder)
{
    const auto links = linksByTarget(folder);
    QList<SerialDeviceChoice> stable;
    QList<SerialDeviceChoice> others;
    QStringList seen;
    for (const auto& [target, link] : links) {
        stable.push_back({link, QFileInfo(target).fileName()});
        seen << target;
    }
    for (const QString& location : systemLocations) {
        const QString target = QFileInfo(location).canonicalFilePath();
        const QString key = target.isEmpty() ? location : target;
        // With a link to /dev/ttyUSB0 already listed, the location /dev/ttyUSB0 is skipped, while
        // an unlinked /dev/ttyS0 goes to the others.
        if (seen.contains(key))
            continue;
        seen << key;
        others.push_back({location, shortNameOf(location)});
    }
    const auto byDevice = [](const SerialDeviceChoice& a, const SerialDeviceChoice& b) { return a.device < b.device; };
    // The map ran in order of target, not of link name.
    std::sort(stable.begin(), stable.end(), byDevice);
    std::sort(others.begin(), others.end(), byDevice);
    return stable + others;
}

QList<SerialDeviceChoice> detectedSerialDevices()
{
    QStringList locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        locations << info.systemLocation();
    return serialDeviceChoices(locations);
}

} // namespace dalmet

#include "station/SettingsBackups.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "transfer/UploadStore.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace dalmet {

const QString kBackupsFolderName = QStringLiteral("Backups");

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");
const QString kSection = QStringLiteral("Backup");
const QString kPortKey = QStringLiteral("Port");

const QRegularExpression& namePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^KX480 (\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})(?: \\((\\d{1,6})\\))?\\.dat$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

QString backupsFolder() { return findNameIgnoringCase(programFolder(), kBackupsFolderName); }

QString backupFileName(const QDateTime& taken, int n)
{
    const QString stamp = taken.toString(kTimeFormat);
    if (n <= 1)
        return QStringLiteral("KX480 %1.dat").arg(stamp);
    return QStringLiteral("KX480 %1 (%2).dat").arg(stamp).arg(n);
}

BackupWrite writeBackup(const QString& folder, const QStringList& parameterLines, const QString& port,
                        const QDateTime& taken)
{
    BackupWrite w;
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        w.error = QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder));
        return w;
    }
    if (!info.exists() && !QDir().mkpath(folder)) {
        w.error = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
        return w;
    }
    QStringList lines = parameterLines;
    // Port names come from the command line or Port.Ini: control characters
    // would add lines to the file, so they never reach it.
    QString safePort;
    for (const QChar c : port)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            safePort += c;
    lines << QString() << QLatin1Char('[') + kSection + QLatin1Char(']') << kPortKey + QLatin1Char('=') + safePort;
    for (int n = 1; n < 1000; ++n) {
        w.path = QDir(folder).filePath(backupFileName(taken, n));
        if (QFileInfo::exists(w.path))
            continue;
        const transfer::StoreResult stored = transfer::storeParameterLines(w.path, lines);
        w.ok = stored.ok;
        w.error = stored.error;
        return w;
    }
    w.error = QStringLiteral("too many backups taken at %1").arg(taken.toString(kTimeFormat));
    return w;
}

QList<BackupEntry> listBackups(const QString& folder)
{
    QList<BackupEntry> list;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& f : files) {
        const QRegularExpressionMatch m = namePattern().match(f.fileName());
        if (!m.hasMatch())
            continue;
        BackupEntry e;
        e.path = f.filePath();
        e.fileName = f.fileName();
        e.taken = QDateTime::fromString(m.captured(1), kTimeFormat);
        if (!e.taken.isValid())
            continue;
        e.n = m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        IniFile ini(e.path);
        if (ini.load())
            e.port = ini.readString(kSection, kPortKey, QString());
        list << e;
    }
    std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        return a.n > b.n;
    });
    return list;
}

QString findBackup(const QString& folder, const QString& name, QString* error)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String("..")) {
        *error = QStringLiteral("%1: a backup is named by its file name in %2, not by a path")
                     .arg(name, QDir::toNativeSeparators(folder));
        return QString();
    }
    for (const QString& candidate : {name, name + QStringLiteral(".dat")}) {
        const QFileInfo f(QDir(folder).filePath(candidate));
        if (f.isFile())
            return f.filePath();
    }
    *error = QStringLiteral("%1: no such backup in %2").arg(name, QDir::toNativeSeparators(folder));
    return QString();
}

} // namespace dalmet

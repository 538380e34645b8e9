/*
 * Writes, lists and finds backup files of an indicator's settings. writeBackup() adds a section
 * with the port and the UTC time to the parameter lines and publishes them under a name made from
 * the time and a number. listBackups() recognises files by that name, reads the section back and
 * sorts newest first, an order newestBackupOfPort() relies on. Name format, pattern and section
 * keys belong together: changing one alone makes existing backups unlisted or loses their port and
 * time.
 */
#include "station/SettingsBackups.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/NewFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

namespace dalmet {

const QString kBackupsFolderName = QStringLiteral("Backups");

namespace {
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");
const QString kSection = QStringLiteral("Backup");
const QString kPortKey = QStringLiteral("Port");
const QString kTakenKey = QStringLiteral("Taken");

const QRegularExpression& namePattern()
{
    // The three captures are the optional indicator name, the time and the optional number: "KX480
    // pump TIME (2).dat" gives pump, TIME and 2.
    static const QRegularExpression re(
        QStringLiteral("^KX480 (?:([A-Za-z0-9_][A-Za-z0-9_.-]{0,63}) )?(\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2})"
                       "(?: \\((\\d{1,6})\\))?\\.dat$"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}
} // namespace

QString backupsFolder() { return findNameIgnoringCase(programFolder(), kBackupsFolderName); }

// Has to agree with the first group of namePattern(); a name accepted here but not there would
// make a backup that listBackups() passes over.
bool isIndicatorName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]{0,63}$"));
    return re.match(name).hasMatch();
}

// An indicator name that fails the test is left out without an error. Numbers of 1 or less are not
// shown, so the names run "KX480 TIME.dat", "KX480 TIME (2).dat" and so on.
QString backupFileName(const QDateTime& taken, int n, const QString& indicator)
{
    QString stamp = taken.toString(kTimeFormat);
    if (isIndicatorName(indicator))
        stamp = indicator + QLatin1Char(' ') + stamp;
    if (n <= 1)
        return QStringLiteral("KX480 %1.dat").arg(stamp);
    return QStringLiteral("KX480 %1 (%2).dat").arg(stamp).arg(n);
}

// Keeps the stem, number included, so the raw text sorts beside its backup.
QString rawTextFileName(const QString& backupFileName)
{
    QString name = backupFileName;
    if (name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        name.chop(4);
    return name + QStringLiteral(".txt");
}

// Writes the contents in full before claiming any final name, so a failed write never shows up as
// a backup. The path is filled in at each attempt, so callers must look at ok before using it.
BackupWrite writeBackup(const QString& folder, const QStringList& parameterLines, const QString& port,
                        const QDateTime& taken, const QByteArray& rawText, const QString& indicator)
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
    // The time is stored in UTC because the one in the file name carries no offset and is
    // ambiguous when clocks go back.
    lines << QString() << QLatin1Char('[') + kSection + QLatin1Char(']') << kPortKey + QLatin1Char('=') + safePort
          << kTakenKey + QLatin1Char('=') + taken.toUTC().toString(Qt::ISODate);
    QByteArray text;
    for (const QString& l : lines)
        text += l.toLatin1() + "\r\n";

    NewFile dat(folder);
    if (!dat.write(text, &w.error))
        return w;
    std::unique_ptr<NewFile> raw;
    // Tests for null, not empty: a text that was kept but has no bytes still gets its .txt.
    if (!rawText.isNull()) {
        raw = std::make_unique<NewFile>(folder);
        if (!raw->write(rawText, &w.error))
            return w;
    }
    // Each name is claimed without replacing anything: another program
    // keeping a backup in the same second gets the next name, never this one.
    // The raw text claims its name first, so a .dat never shows without it.
    for (int n = 1; n < 1000; ++n) {
        const QString name = backupFileName(taken, n, indicator);
        w.path = QDir(folder).filePath(name);
        QString rawPath;
        if (raw) {
            rawPath = QDir(folder).filePath(rawTextFileName(name));
            const NameClaim c = raw->publishAs(QFileInfo(rawPath).fileName(), &w.error);
            if (c == NameClaim::Taken)
                continue;
            if (c == NameClaim::Failed)
                return w;
        }
        const NameClaim c = dat.publishAs(name, &w.error);
        if (c == NameClaim::Published) {
            w.ok = true;
            w.error.clear();
            // The new names survive a power cut too, not only the files' text.
            syncFolder(folder);
            return w;
        }
        // The .txt was ours; without its .dat it is nobody's.
        if (raw) {
            QFile::remove(rawPath);
            // The first copy was published and then removed, so the text is written afresh before
            // the next number is tried.
            raw = std::make_unique<NewFile>(folder);
            QString again;
            if (!raw->write(rawText, &again)) {
                w.error = again;
                return w;
            }
        }
        if (c == NameClaim::Failed)
            return w;
    }
    w.error = QStringLiteral("too many backups taken at %1").arg(taken.toString(kTimeFormat));
    return w;
}

// Filters by name first, which passes over the raw .txt files. A file that cannot be loaded keeps
// the time from its name and has no port; an entry whose time is invalid is dropped.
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
        e.indicator = m.captured(1);
        e.taken = QDateTime::fromString(m.captured(2), kTimeFormat); // older backups: the name's local time
        e.n = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
        IniFile ini(e.path);
        if (ini.load()) {
            e.port = ini.readString(kSection, kPortKey, QString());
            const QString utc = ini.readString(kSection, kTakenKey, QString());
            const QDateTime kept = QDateTime::fromString(utc, Qt::ISODate);
            // Without the Z, Qt would read the text as local time, so such a stamp is ignored and
            // the name's time stays.
            if (kept.isValid() && utc.endsWith(QLatin1Char('Z')))
                e.taken = kept;
        }
        if (e.taken.isValid())
            list << e;
    }
    std::sort(list.begin(), list.end(), [](const BackupEntry& a, const BackupEntry& b) {
        if (a.taken != b.taken)
            return a.taken > b.taken;
        // Backups of the same second are ordered by number, so (3) comes before (2); the file name
        // settles what is left.
        if (a.n != b.n)
            return a.n > b.n;
        return a.fileName > b.fileName;
    });
    return list;
}

bool isBackupOfPort(const BackupEntry& backup, const QString& port)
{
    if (port.isEmpty() || backup.port.isEmpty())
        return false;
    if (backup.port == port)
        return true;
    // Resolves symbolic links, so two names for one device match. The result is empty for a path
    // that does not exist, and the test below keeps two absent devices from counting as the same.
    const QString device = QFileInfo(port).canonicalFilePath();
    return !device.isEmpty() && QFileInfo(backup.port).canonicalFilePath() == device;
}

// Takes the first match, so the list must be in the order listBackups() gives. Without a match the
// path is empty.
QString newestBackupOfPort(const QList<BackupEntry>& newestFirst, const QString& port)
{
    for (const BackupEntry& e : newestFirst)
        if (isBackupOfPort(e, port))
            return e.path;
    return QString();
}

// Separators and dot names are refused so the lookup stays inside the folder. The name is tried as
// given and then with .dat added, and error is written only on failure.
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

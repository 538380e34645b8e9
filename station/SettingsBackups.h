#pragma once
// The Backups folder in the program folder: each file the indicator's set as
// it was just before a download replaced it, as a parameter file the editor
// opens. Named after the local time it was taken, "KX480 2026-03-14
// 09-26-53.dat", or with the indicator's name where it has one (fleet's),
// "KX480 silo-1 2026-03-14 09-26-53.dat"; a second backup in the same second
// gets " (2)", then " (3)".
// The port it was read from and the time it was taken (UTC, so that the
// daylight-saving hour sorts right) are kept in the file, in a section of
// its own that no record reads ([Backup] Port=..., Taken=...). Beside it, of
// the same name with ".txt", the indicator's text as it came: the parsed set
// cuts resolutions and trims blanks, the raw text is what the indicator held.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace dalmet {

extern const QString kBackupsFolderName; // "Backups"

// <program folder>/Backups (the existing entry whatever its letter case).
QString backupsFolder();

// Whether a name can stand for an indicator in file names: letters, digits,
// '-', '_' and '.', 64 at most, not starting with '-' or '.', so it never
// leaves a folder or reads as an option.
bool isIndicatorName(const QString& name);

// "KX480 YYYY-MM-DD HH-MM-SS.dat" for n == 1, "... (n).dat" after; with an
// indicator's name, "KX480 NAME YYYY-MM-DD HH-MM-SS.dat".
QString backupFileName(const QDateTime& taken, int n = 1, const QString& indicator = QString());

struct BackupWrite {
    bool ok = false;
    QString path;  // the file written (or that would have been)
    QString error; // why not
};

// "KX480 ... .txt" beside the backup "KX480 ... .dat".
QString rawTextFileName(const QString& backupFileName);

// Writes the set's lines as a new backup in folder, creating the folder, and
// the raw text beside it unless that is null. Each file appears whole or not
// at all under a name nothing held before; a name another program took in
// the meantime (the same second) is passed over for the next, never replaced.
// An indicator name that is not one (isIndicatorName) is left out.
BackupWrite writeBackup(const QString& folder, const QStringList& parameterLines, const QString& port,
                        const QDateTime& taken, const QByteArray& rawText = QByteArray(),
                        const QString& indicator = QString());

struct BackupEntry {
    QString path;
    QString fileName;
    QDateTime taken; // as kept in the file (UTC); the name's local time in older backups
    int n = 1;       // the name's " (n)"
    QString port;    // as kept in the file; empty when it says none
    QString indicator; // the name's indicator, if it names one
};

// The backups in folder, newest first. Files whose names do not follow the
// rule are not backups and are left out.
QList<BackupEntry> listBackups(const QString& folder);

// The backup a restore without a name sends: the newest (by the UTC time
// kept inside) of those taken on this port, under its name or another name
// of the same device (/dev/serial/by-id/... and /dev/ttyUSB0). Empty path
// when there is none; a set carries nothing that names its indicator, so
// the port is what tells indicators apart.
QString newestBackupOfPort(const QList<BackupEntry>& newestFirst, const QString& port);

// Whether the backup was taken on that port (the same rule).
bool isBackupOfPort(const BackupEntry& backup, const QString& port);

// The backup a user named: a file name in folder, ".dat" optional. Never a
// path: a name holding a folder separator or naming "." or ".." is refused,
// so nothing outside the folder is ever sent. Empty path and *error set when
// there is no such backup.
QString findBackup(const QString& folder, const QString& name, QString* error);

} // namespace dalmet

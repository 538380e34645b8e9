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

QString findNameIgnoringCase(const QString& folder, const QString& name)
{
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact) || name.contains(QLatin1Char('/')))
        return exact;
    // The indicator's files come from a platform whose file names ignore
    // case: "BSL.INI" or "Keep.Going" copied from there must still count.
    // Sorted, so the same file wins every time when several differ in case.
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                 QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + entry;
    return exact;
}

QString programFile(const QString& name)
{
    return findNameIgnoringCase(programFolder(), name);
}

bool markerExists(const QString& name)
{
    return QFileInfo::exists(programFile(name));
}

} // namespace dalmet

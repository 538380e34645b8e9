/*
 * Holds the plain bookkeeping of an atomic write and the one-call form of it, which goes through
 * create, write and rename and turns the step that failed into an error text.
 */
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFileInfo>

namespace dalmet {

AtomicFile::AtomicFile(const QString& folder, const QString& tempStem)
    : folder_(QDir(folder).absolutePath())
    , stem_(tempStem)
{
}

bool AtomicFile::fail(Step step, int err)
{
    failedStep_ = step;
    errno_ = err;
    return false;
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    const auto fail = [error](const QString& what, const QString& why) {
        if (error)
            *error = what + QStringLiteral(": ") + why;
        return false;
    };
    QFileInfo info(path);
    QString target = info.absoluteFilePath();
    if (info.isSymLink())
        target = info.symLinkTarget(); // keep the link, replace what it points to
    // Folder and name come from the resolved target, not from the link: the temporary file has to
    // lie beside the file it replaces, because a rename does not work across file systems.
    const QFileInfo targetInfo(target);
    AtomicFile file(targetInfo.absolutePath(), targetInfo.fileName());
    if (!file.write(bytes, target)) {
        if (file.failedStep() == AtomicFile::Step::Create)
            return fail(QStringLiteral("Cannot create a file in %1").arg(targetInfo.absolutePath()), file.reason());
        return fail(QStringLiteral("Cannot write %1").arg(path), file.reason());
    }
    if (!file.replace(target))
        return fail(QStringLiteral("Cannot replace %1").arg(path), file.reason());
    return true;
}

} // namespace dalmet

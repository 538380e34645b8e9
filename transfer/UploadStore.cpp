#include "transfer/UploadStore.h"

#include "platform/AtomicFile.h"

#include <QFileInfo>

namespace dalmet::transfer {

StoreResult storeParameterLines(const QString& path, const QStringList& lines)
{
    StoreResult r;
    QByteArray text;
    for (const QString& line : lines)
        text += line.toLatin1() + "\r\n";

    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        r.error = QStringLiteral("%1 is not a file").arg(path);
        return r;
    }
    const QString target = info.absoluteFilePath();
    const QString backup = target + QStringLiteral(".bak");

    // 1. The new text, complete, in a temporary file beside the target.
    AtomicFile file(info.absolutePath(), info.fileName());
    if (!file.write(text, target)) {
        r.error = file.failedStep() == AtomicFile::Step::Create
                      ? QStringLiteral("Cannot create a file in %1: %2").arg(info.absolutePath(), file.reason())
                      : QStringLiteral("Cannot write %1: %2").arg(path, file.reason());
        return r;
    }

    // 2. The old file becomes the backup (an older backup is replaced).
    if (QFileInfo::exists(target)) {
        if (!renameReplacing(target, backup, &r.error)) {
            r.error = QStringLiteral("Cannot keep %1 as %1.bak: %2").arg(path, r.error);
            return r;
        }
        r.backedUp = true;
    }

    // 3. The new file takes the name.
    if (!file.replace(target)) {
        if (r.backedUp)
            renameReplacing(backup, target, nullptr); // the old file back in place
        r.backedUp = false;
        r.error = QStringLiteral("Cannot write %1: %2").arg(path, file.reason());
        return r;
    }
    r.ok = true;
    return r;
}

} // namespace dalmet::transfer

/*
 * Writes bytes whole to a temporary file in the folder, then publishes that file under a chosen
 * name; publishAs fails while the temporary file holds no text.
 */
#include "platform/NewFile.h"

namespace dalmet {

NewFile::NewFile(const QString& folder)
    : file_(folder, QStringLiteral("new"))
{
}

bool NewFile::write(const QByteArray& bytes, QString* error)
{
    if (file_.write(bytes))
        return true;
    *error = (file_.failedStep() == AtomicFile::Step::Create ? QStringLiteral("Cannot create a file in %1")
                                                              : QStringLiteral("Cannot write a file in %1"))
                 .arg(file_.folder())
             + QStringLiteral(": ") + file_.reason();
    return false;
}

NameClaim NewFile::publishAs(const QString& name, QString* error)
{
    if (!file_.holdsText()) {
        *error = QStringLiteral("nothing to publish as %1").arg(name);
        return NameClaim::Failed;
    }
    const QString target = file_.folder() + QLatin1Char('/') + name;
    const NameClaim claim = file_.publishNew(target);
    // A claim that is not Failed leaves error untouched, so callers must read the returned claim,
    // not the text, to learn that a name was taken.
    if (claim == NameClaim::Failed)
        *error = QStringLiteral("Cannot write %1: %2").arg(target, file_.reason());
    return claim;
}

} // namespace dalmet

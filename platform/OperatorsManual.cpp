/*
 * Opens the operator's manual in the recorded PDF reader. openOperatorsManual settles the reader
 * first, asking for one if needed, then has placeManual make sure the program folder holds the
 * manual, and only then starts the reader. A failed step ends the chain, so the reader is not
 * started without a manual file.
 */
#include "platform/OperatorsManual.h"

#include "platform/IniFile.h"
#include "platform/ProcessStarter.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "platform/ReaderSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace dalmet {

namespace {
const QString kManualName = QStringLiteral("48207.PDF");
// More than any manual we ship; a file this big is not our manual.
constexpr qint64 kMaxManualBytes = 64LL * 1024 * 1024;
} // namespace

QString manualPath() { return programFile(kManualName); }

QStringList installedManualCandidates()
{
    QStringList out;
    if (QCoreApplication::instance()) {
        const QString bin = QCoreApplication::applicationDirPath();
        // With the program in /usr/bin, cleanPath turns the first entry into
        // /usr/share/dalmet/48207.PDF.
        out << QDir::cleanPath(bin + QStringLiteral("/../share/dalmet/") + kManualName)
            << QDir::cleanPath(bin + QStringLiteral("/docs/") + kManualName);
    }
    out << QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("dalmet/") + kManualName);
    return out;
}

bool placeManual(const QStringList& candidates)
{
    const QString target = manualPath();
    // A file already there wins whatever its contents or size, and no candidate is looked at.
    if (QFileInfo(target).isFile())
        return true;
    for (const QString& source : candidates) {
        QFile in(source);
        // The size is checked before the read, so an oversized file is not loaded into memory.
        if (!QFileInfo(source).isFile() || in.size() > kMaxManualBytes || !in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        // A short read means an incomplete copy, so the next candidate is tried.
        if (bytes.size() != in.size())
            continue;
        // Through a temporary file, so that a full disk never leaves half a manual.
        if (writeFileAtomically(target, bytes, nullptr))
            return true;
    }
    return false;
}

void openOperatorsManual(ReaderSettings& reader, const QStringList& sources)
{
    if (!readerExists(reader.ReaderPath)) {
        const QString picked = prompter().openFile(QStringLiteral("Search for AcroRd32.exe..."),
                                                   QStringLiteral("All Files|*"), QStringLiteral("/usr/bin"));
        if (!picked.isEmpty())
            reader.RecordReaderPath(picked);
    }
    // RecordReaderPath puts the default reader in place of a pick that does not exist, so the path
    // is checked again even after a choice.
    if (!readerExists(reader.ReaderPath))
        return; // no reader: the user cancelled, and there is no default either
    if (!placeManual(sources)) {
        prompter().message(QStringLiteral("The Operators Manual %1 was not found in %2.")
                               .arg(kManualName, QDir::toNativeSeparators(programFolder())),
                           QStringLiteral("FAILURE"), PromptIcon::Information);
        return;
    }
    if (!processStarter().startDetached(reader.ReaderPath, {manualPath()}))
        prompter().message(QStringLiteral("Could not create process"), QStringLiteral("FAILURE"),
                           PromptIcon::Information);
}

} // namespace dalmet

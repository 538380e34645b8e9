#include "platform/ReaderSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemPaths.h"

#include <QDir>
#include <QFileInfo>

namespace dalmet {

namespace {
const QString kSection = QStringLiteral("Adobe Reader");
const QString kKey = QStringLiteral("Directory");

// Hand-edited files often quote a path with blanks; the quotes are not part
// of it.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        return value.mid(1, value.size() - 2);
    return value;
}

// A value the INI file keeps exactly: no line breaks or other control
// characters, nothing outside its single-byte character set.
bool storable(const QString& value)
{
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.unicode() > 0xff)
            return false;
    return true;
}

void makeFolderOf(const QString& file) { QDir().mkpath(QFileInfo(file).absolutePath()); }
} // namespace

ReaderLocations readerLocations()
{
    return {sharedConfigFolder() + QStringLiteral("/Norvane Scales/ADOBE.INI"), programFile(QStringLiteral("Adobe.Ini")),
            defaultReaderPath()};
}

bool readerExists(const QString& path)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    return QFileInfo(path).isFile();
}

ReaderSettings::ReaderSettings(ReaderLocations at)
    : at_(std::move(at))
{
}

void ReaderSettings::setup()
{
    makeFolderOf(at_.sharedFile);
    const bool useLocal = !QFileInfo::exists(at_.sharedFile);
    const IniFile ini(useLocal ? at_.localFile : at_.sharedFile);
    // A file that cannot be read leaves the reader as it was.
    if (!ini.loadFailed())
        ReaderPath = unquoted(ini.readString(kSection, kKey, at_.defaultReader));
    if (!readerExists(ReaderPath))
        ReaderPath = at_.defaultReader;
    if (useLocal)
        RecordReaderPath(ReaderPath);
}

void ReaderSettings::RecordReaderPath(const QString& path)
{
    makeFolderOf(at_.sharedFile);
    ReaderPath = readerExists(path) ? path : at_.defaultReader;
    IniFile ini(at_.sharedFile);
    // A file we cannot read is not replaced: its other entries would be lost.
    // A path the file cannot hold exactly is used for this run only.
    if (ini.loadFailed() || !storable(ReaderPath))
        return;
    ini.writeString(kSection, kKey, ReaderPath);
    ini.save(); // a failed write is not worth a message: the reader still opens
}

} // namespace dalmet

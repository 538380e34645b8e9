/*
 * Reads a whole update file, splits it into lines and checks the lengths before any line is handed
 * on. The first problem found is returned inside UpdateFile, and updateFileProblemText words it
 * for the user.
 */
#include "update/UpdateFile.h"

#include "update/BslBlocks.h"

#include <QFile>

namespace dalmet {

UpdateFile parseUpdateFile(const QByteArray& contents)
{
    UpdateFile f;
    qsizetype start = 0;
    const qsizetype n = contents.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && contents.at(end) != kCr && contents.at(end) != kLf)
            ++end;
        f.lines.append(contents.mid(start, end - start));
        // CR LF is one line end, so A CR LF LF B gives A, an empty line and B.
        if (end < n && contents.at(end) == kCr && end + 1 < n && contents.at(end + 1) == kLf)
            ++end;
        // Without a final line end this is n + 1, which still ends the loop.
        start = end + 1;
    }
    // Only empty contents get here; a lone LF already makes one empty line.
    if (f.lines.isEmpty()) {
        f.problem = UpdateFile::Problem::NoLines;
        return f;
    }
    // 257 characters pass, 258 do not; the line end is not counted.
    for (qsizetype i = 0; i < f.lines.size(); ++i)
        if (f.lines.at(i).size() > kBslMaxLineLength) {
            f.problem = UpdateFile::Problem::LineTooLong;
            f.badLine = int(i + 1);
            return f;
        }
    return f;
}

UpdateFile readUpdateFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        UpdateFile f;
        f.problem = UpdateFile::Problem::Unreadable;
        return f;
    }
    const QByteArray contents = file.readAll();
    // readAll() can return part of the data when reading fails, so the error is checked before
    // parsing.
    if (file.error() != QFileDevice::NoError) {
        UpdateFile f;
        f.problem = UpdateFile::Problem::Unreadable;
        return f;
    }
    return parseUpdateFile(contents);
}

QString updateFileProblemText(const UpdateFile& file, const QString& path)
{
    switch (file.problem) {
    case UpdateFile::Problem::None:
        return {};
    case UpdateFile::Problem::Unreadable:
        return QStringLiteral("The update file %1 cannot be read.\nNothing was sent to the KX480.").arg(path);
    case UpdateFile::Problem::NoLines:
        return QStringLiteral("The update file %1 has no lines.\nNothing was sent to the KX480.").arg(path);
    case UpdateFile::Problem::LineTooLong:
        return QStringLiteral("The update file %1 cannot be sent: line %2 is longer than %3 characters.\n"
                              "Nothing was sent to the KX480.")
            .arg(path)
            .arg(file.badLine)
            .arg(kBslMaxLineLength);
    }
    return {};
}

} // namespace dalmet

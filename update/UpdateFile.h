#pragma once
// Reading a firmware update file: a text file of HEX lines, each sent to the
// bootstrap loader as one block. A file that cannot be sent whole is refused
// before anything goes on the line, so a half-sent update never starts.
#include <QByteArray>
#include <QList>
#include <QString>

namespace dalmet {

struct UpdateFile {
    enum class Problem { None, Unreadable, NoLines, LineTooLong };
    Problem problem = Problem::None;
    int badLine = 0; // 1-based line number for LineTooLong
    QList<QByteArray> lines;

    bool ok() const { return problem == Problem::None; }
};

// Splits file contents into lines as a text editor does: CR LF, LF or a lone
// CR end a line, and a line end at the very end does not start another line.
// Lines are kept byte for byte otherwise, empty lines included.
UpdateFile parseUpdateFile(const QByteArray& contents);
UpdateFile readUpdateFile(const QString& path);

// The message that tells the user why the file was refused (empty when it
// was not).
QString updateFileProblemText(const UpdateFile& file, const QString& path);

} // namespace dalmet

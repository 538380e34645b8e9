#pragma once
// INI file with the semantics the indicator's tools have always relied on:
// case-insensitive sections and keys, values replaced in place, new keys
// appended to the end of their section, new sections appended to the end of
// the file, every line the writer does not touch kept byte for byte, new
// lines ended as the lines before them are (CR LF in a new file), a UTF-8
// byte-order mark at the start skipped on read and kept on write,
// single-byte (Latin-1) text.
//
// Writes go to memory; save() puts the whole file on disk at once through a
// temporary file and a rename, so an interrupted save never leaves a
// half-written file behind.
//
// No write can change the file's structure. Section names, keys and values
// never hold a byte that ends a line (CR, LF) or the text (NUL); every other
// byte, a tab or an ESC in a custom output's literal for instance, is data
// and is kept as written and as read. Section names and keys hold no control
// character at all. A key is never empty, never holds "=" and never starts
// with "[" or ";"; a section name never holds "]". A write that breaks one of these rules is
// refused: nothing changes, the write returns false, and the refusal sticks,
// so save() fails with the same errorString() until the file is loaded
// again. A caller that does not check each write therefore still cannot save
// a file that silently lacks a value it meant to write.
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace dalmet {

class IniFile {
public:
    IniFile() = default;
    // Loads the file when it exists; a missing file is an empty INI file.
    explicit IniFile(const QString& path);

    // Re-reads the file from disk. Returns false when it exists but cannot be read.
    bool load();
    // Loads from bytes (tests, in-memory parsing).
    void loadFromBytes(const QByteArray& bytes);
    QByteArray toBytes() const;

    const QString& path() const { return path_; }
    bool existedOnLoad() const { return existed_; }
    bool loadFailed() const { return loadFailed_; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    // A value whose text is not a decimal integer reads as the default.
    int readInteger(const QString& section, const QString& key, int def) const;
    bool readBool(const QString& section, const QString& key, bool def) const;

    // False when the write was refused (see above). Writing a value that the
    // key already holds (blanks around it aside) leaves its line as it is.
    bool writeString(const QString& section, const QString& key, const QString& value);
    bool writeInteger(const QString& section, const QString& key, int value);
    bool writeBool(const QString& section, const QString& key, bool value);
    // A write was refused since the file was loaded; errorString() names the first.
    bool writeRefused() const { return writeRefused_; }

    // Whether c is a control character (below 32, or DEL): what the edits
    // keep out of typed text, and what no section name or key may hold.
    static bool isControlCharacter(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }
    static bool holdsControlCharacter(const QString& text);
    // Whether c would break a line of the file (CR, LF) or end its text
    // (NUL): the only bytes no value may hold.
    static bool breaksLine(QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull(); }
    static bool holdsLineBreak(const QString& text);

    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList sections() const;
    // Keys of a section in file order.
    QStringList sectionKeys(const QString& section) const;
    // "key=value" lines of a section in file order, values without the blanks around them.
    QStringList sectionValues(const QString& section) const;
    void eraseSection(const QString& section);
    void deleteKey(const QString& section, const QString& key);

    // Writes the whole file atomically. On failure the previous file is left
    // as it was and errorString() says why.
    bool save();
    bool saveAs(const QString& path);
    QString errorString() const { return error_; }
    bool isModified() const { return modified_; }

private:
    struct Line {
        QByteArray text;   // without its line end
        QByteArray ending; // "\r\n", "\n", "\r" or empty for a last line without one
        // What the line is, worked out once when the line is set, so that
        // lookups in large files do not parse every line again.
        enum class Kind { Other, Section, Key } kind = Kind::Other;
        QByteArray name; // section or key name, trimmed, ASCII letters folded
    };
    static Line makeLine(const QByteArray& text, const QByteArray& ending);
    // The line end of the nearest line before index that has one; CR LF when none has.
    QByteArray endingBefore(int index) const;
    static void classify(Line& line);
    int findSection(const QString& section) const;         // index of the section line, -1 if none
    int sectionEnd(int sectionLine) const;                   // index after the last line of the section
    int findKey(int sectionLine, const QString& key) const; // index of the key line, -1 if none
    static bool parseSection(const QByteArray& line, QByteArray* name);
    static bool parseKey(const QByteArray& line, QByteArray* key, QByteArray* value);
    // Empty when the write may go ahead, else why it is refused.
    static QString refusal(const QString& section, const QString& key, const QString& value);

    QString path_;
    std::vector<Line> lines_;
    bool bom_ = false; // the file started with a UTF-8 byte-order mark
    bool existed_ = false;
    bool loadFailed_ = false;
    bool modified_ = false;
    bool writeRefused_ = false;
    QString error_;
};

} // namespace dalmet

/*
 * Keeps an INI file in memory as a list of classified lines, so that lines no edit touches go back
 * to disk as they were read. Loading splits the bytes and gives each line a kind and a folded
 * name; lookups then find a section line first and a key line below it, both by index. Such an
 * index holds only until lines are inserted or erased. Integer and boolean access goes through the
 * string functions, so the refusal check covers those writes too. Edits change the list and set
 * modified_; save() joins the lines and hands them to writeFileAtomically(), unless a write was
 * refused since the last load.
 */
#include "platform/IniFile.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace dalmet {

namespace {

// A UTF-8 byte-order mark.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr qsizetype kUtf8BomSize = 3;

QByteArray latin1(const QString& s) { return s.toLatin1(); }

QByteArray foldCase(QByteArray s)
{
    // Only ASCII letters fold, as the system's case-insensitive compare did for
    // the names these files use.
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

// Parses in 64 bits and checks the range afterwards, so "3000000000" is rejected instead of being
// cut down to an int. On failure *out is left alone, and the caller's default survives.
bool parseDecimal(const QString& text, int* out)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const long long v = t.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    *out = int(v);
    return true;
}

// Blanks around a value do not count; a tab or another control character
// there is part of the value (a literal of a custom output may end in one).
QByteArray withoutBlanks(const QByteArray& value)
{
    qsizetype from = 0, to = value.size();
    while (from < to && value[from] == ' ')
        ++from;
    while (to > from && value[to - 1] == ' ')
        --to;
    return value.mid(from, to - from);
}

} // namespace

// The result of load() cannot be returned from here; callers ask loadFailed() and errorString()
// instead.
IniFile::IniFile(const QString& path)
    : path_(path)
{
    load();
}

bool IniFile::load()
{
    lines_.clear();
    bom_ = false;
    modified_ = false;
    loadFailed_ = false;
    writeRefused_ = false;
    QFile file(path_);
    // An empty path counts as a file that does not exist, which gives an empty set of lines and no
    // failure.
    existed_ = !path_.isEmpty() && file.exists();
    if (!existed_)
        return true;
    // A file that exists but cannot be opened also leaves the list empty, so loadFailed() is what
    // tells it apart from a missing one.
    if (!file.open(QIODevice::ReadOnly)) {
        loadFailed_ = true;
        error_ = file.errorString();
        return false;
    }
    loadFromBytes(file.readAll());
    return true;
}

void IniFile::loadFromBytes(const QByteArray& bytes)
{
    lines_.clear();
    writeRefused_ = false;
    // A UTF-8 byte-order mark, as some text editors write one, is no part of
    // the first line: left there, it hides the first section's name.
    bom_ = bytes.startsWith(kUtf8Bom);
    qsizetype start = bom_ ? kUtf8BomSize : 0;
    const qsizetype n = bytes.size();
    // Splits at CR LF, LF or a lone CR and stores the end apart from the text. "A=1\r\nB=2" gives
    // two lines, the second with an empty ending; a line end at the very end of the bytes adds no
    // empty line after it.
    while (start < n) {
        qsizetype i = start;
        while (i < n && bytes[i] != '\n' && bytes[i] != '\r')
            ++i;
        Line line;
        line.text = bytes.mid(start, i - start);
        classify(line);
        if (i < n) {
            if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') {
                line.ending = "\r\n";
                i += 2;
            } else {
                line.ending = bytes.mid(i, 1);
                i += 1;
            }
        }
        lines_.push_back(std::move(line));
        start = i;
    }
}

// Text and ending are joined just as loadFromBytes() split them, so an unedited file comes out
// byte for byte.
QByteArray IniFile::toBytes() const
{
    QByteArray out = bom_ ? QByteArray(kUtf8Bom, kUtf8BomSize) : QByteArray();
    for (const Line& l : lines_) {
        out += l.text;
        out += l.ending;
    }
    return out;
}

IniFile::Line IniFile::makeLine(const QByteArray& text, const QByteArray& ending)
{
    Line line{text, ending, Line::Kind::Other, {}};
    classify(line);
    return line;
}

// The section test comes first, so "[a=b]" is a section although it holds "=". Comments, blank
// lines and lines without "=" become Other and are passed over by lookups.
void IniFile::classify(Line& line)
{
    QByteArray name;
    if (parseSection(line.text, &name))
        line.kind = Line::Kind::Section;
    else if (parseKey(line.text, &name, nullptr))
        line.kind = Line::Kind::Key;
    else
        line.kind = Line::Kind::Other;
    // Folded the same way as the wanted name in findSection() and findKey(), which lets those
    // compare plain bytes and still ignore case.
    line.name = line.kind == Line::Kind::Other ? QByteArray() : foldCase(name.trimmed());
}

bool IniFile::parseSection(const QByteArray& line, QByteArray* name)
{
    const QByteArray t = line.trimmed();
    if (!t.startsWith('['))
        return false;
    // The first "]" ends the name and what follows it is ignored: "[Ab] x" has close at 3 and
    // gives "Ab".
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool IniFile::parseKey(const QByteArray& line, QByteArray* key, QByteArray* value)
{
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". This is why a key may
    // not hold "=" while a value may.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return false;
    const QByteArray k = line.left(eq).trimmed();
    if (k.isEmpty() || k.startsWith(';'))
        return false;
    *key = k;
    if (value)
        *value = withoutBlanks(line.mid(eq + 1));
    return true;
}

// Returns the first section of that name. Where a name occurs twice, reads and writes do not reach
// the later one; sections() lists the name once and eraseSection() removes both.
int IniFile::findSection(const QString& section) const
{
    const QByteArray wanted = foldCase(latin1(section).trimmed());
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Kind::Section && lines_[i].name == wanted)
            return int(i);
    return -1;
}

// Without a following section line this is the size of the list, so the result may be one past the
// last index.
int IniFile::sectionEnd(int sectionLine) const
{
    size_t i = size_t(sectionLine) + 1;
    while (i < lines_.size() && lines_[i].kind != Line::Kind::Section)
        ++i;
    return int(i);
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    const QByteArray wanted = foldCase(latin1(key).trimmed());
    for (size_t i = size_t(sectionLine) + 1; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        // Stopping at the next section line keeps a key of the same name in another section from
        // being found.
        if (line.kind == Line::Kind::Section)
            break;
        if (line.kind == Line::Kind::Key && line.name == wanted)
            return int(i);
    }
    return -1;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const int s = findSection(section);
    if (s < 0)
        return def;
    const int k = findKey(s, key);
    if (k < 0)
        return def;
    // A line caches its name but not its value, so the value is parsed from the text here.
    QByteArray name, value;
    parseKey(lines_[size_t(k)].text, &name, &value);
    return QString::fromLatin1(value);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const
{
    // A missing key arrives as an empty text, which parseDecimal() rejects, so missing and
    // malformed values both end in the default.
    int v = def;
    if (parseDecimal(readString(section, key, QString()), &v))
        return v;
    return def;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::holdsControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (isControlCharacter(c))
            return true;
    return false;
}

bool IniFile::holdsLineBreak(const QString& text)
{
    for (const QChar c : text)
        if (breaksLine(c))
            return true;
    return false;
}

// Checks run in the order section, key, value, and the first broken rule gives the text. The names
// are put through simplified() in their own messages so that a line break in them does not break
// the message.
QString IniFile::refusal(const QString& section, const QString& key, const QString& value)
{
    // A line break would start a new line that reads as a key or a section of
    // its own. Names are ours and hold no control character at all.
    if (holdsControlCharacter(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("The section name \"%1\" holds a character that an INI file cannot store in a "
                              "section name (a control character such as a line break, or \"]\").")
            .arg(section.simplified());
    const QString k = key.trimmed();
    if (holdsControlCharacter(key) || k.isEmpty() || key.contains(QLatin1Char('='))
        || k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';')))
        return QStringLiteral("The key \"%1\" in [%2] cannot be stored in an INI file (it is empty, holds a "
                              "control character or \"=\", or starts with \"[\" or \";\").")
            .arg(key.simplified(), section);
    if (holdsLineBreak(value))
        return QStringLiteral("The value of \"%1\" in [%2] holds a line break (CR or LF) or a NUL character, "
                              "which an INI file cannot store.")
            .arg(key, section);
    return {};
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    // Checked before anything is looked up or changed, so a refused write leaves the lines and
    // modified_ untouched.
    const QString refused = refusal(section, key, value);
    if (!refused.isEmpty()) {
        if (!writeRefused_)
            error_ = refused; // the first refusal is the one to tell
        writeRefused_ = true;
        return false;
    }
    const QByteArray newLine = latin1(key) + '=' + latin1(value);
    int s = findSection(section);
    if (s < 0) {
        modified_ = true;
        // Taken before the new lines are added: it is the ending nearest to the end of the file,
        // or CR LF when the list is empty.
        const QByteArray ending = endingBefore(int(lines_.size()));
        // A last line without its end gets one before anything is appended.
        if (!lines_.empty() && lines_.back().ending.isEmpty())
            lines_.back().ending = ending;
        lines_.push_back(makeLine('[' + latin1(section) + ']', ending));
        lines_.push_back(makeLine(newLine, ending));
        return true;
    }
    const int k = findKey(s, key);
    if (k >= 0) {
        Line& line = lines_[size_t(k)];
        // findKey() returned a line that parseKey() accepted, so an "=" is certain to be there.
        const qsizetype eq = line.text.indexOf('=');
        // The same value (blanks around it are not significant) keeps the line
        // byte for byte, so saving a file again changes only what changed.
        if (withoutBlanks(line.text.mid(eq + 1)) == withoutBlanks(latin1(value)))
            return true;
        // Keep the key's own spelling; only the value changes.
        modified_ = true;
        line.text = line.text.left(eq + 1) + latin1(value);
        classify(line);
        return true;
    }
    modified_ = true;
    // Append after the last non-blank line of the section.
    int insertAt = sectionEnd(s);
    // Steps back over blank lines so that the gap before the next section stays below the new key.
    // With the section at 0, a key at 1, blanks at 2 and 3 and the next section at 4, insertAt
    // goes from 4 to 2.
    while (insertAt - 1 > s && lines_[size_t(insertAt - 1)].text.trimmed().isEmpty())
        --insertAt;
    // The new line ends as the section's own lines do, so that a file written
    // with LF alone does not get CR LF lines in its middle.
    const QByteArray ending = endingBefore(insertAt);
    // Happens when the file's last line has no end: without this, "B=2" and a new "C=3" would run
    // together as "B=2C=3".
    if (lines_[size_t(insertAt - 1)].ending.isEmpty())
        lines_[size_t(insertAt - 1)].ending = ending;
    lines_.insert(lines_.begin() + insertAt, makeLine(newLine, ending));
    return true;
}

// Walks back past lines without an ending: for "A=1\nB=2" and index 2 it skips "B=2" and returns
// the "\n" of "A=1".
QByteArray IniFile::endingBefore(int index) const
{
    for (int i = std::min(index, int(lines_.size())) - 1; i >= 0; --i)
        if (!lines_[size_t(i)].ending.isEmpty())
            return lines_[size_t(i)].ending;
    return "\r\n";
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const { return findSection(section) >= 0; }

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

// Names come from the line text, not from the folded name, so the spelling in the file is kept; of
// names that differ just in case, the first one is listed.
QStringList IniFile::sections() const
{
    QStringList out;
    QByteArray name;
    for (const Line& l : lines_)
        if (parseSection(l.text, &name)) {
            const QString n = QString::fromLatin1(name);
            bool seen = false;
            for (const QString& o : out)
                seen = seen || o.compare(n, Qt::CaseInsensitive) == 0;
            if (!seen)
                out << n;
        }
    return out;
}

// A key that stands twice in the section is listed twice, although readString() sees the first one
// alone.
QStringList IniFile::sectionKeys(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    QByteArray k;
    for (int i = s + 1; i < end; ++i)
        if (parseKey(lines_[size_t(i)].text, &k, nullptr))
            out << QString::fromLatin1(k);
    return out;
}

QStringList IniFile::sectionValues(const QString& section) const
{
    QStringList out;
    const int s = findSection(section);
    if (s < 0)
        return out;
    const int end = sectionEnd(s);
    QByteArray k, v;
    for (int i = s + 1; i < end; ++i)
        if (parseKey(lines_[size_t(i)].text, &k, &v))
            out << QString::fromLatin1(k + '=' + v);
    return out;
}

void IniFile::eraseSection(const QString& section)
{
    int s;
    // Searches again after each erase because the indexes have shifted, and goes on until no
    // section of that name is left. Comments and blank lines below the section line go with it.
    while ((s = findSection(section)) >= 0) {
        const int end = sectionEnd(s);
        lines_.erase(lines_.begin() + s, lines_.begin() + end);
        modified_ = true;
    }
}

void IniFile::deleteKey(const QString& section, const QString& key)
{
    const int s = findSection(section);
    if (s < 0)
        return;
    const int k = findKey(s, key);
    if (k < 0)
        return;
    lines_.erase(lines_.begin() + k);
    modified_ = true;
}

bool IniFile::save()
{
    // A refusal blocks saving until load() or loadFromBytes() clears it; a later good write does
    // not.
    if (writeRefused_)
        return false; // error_ tells which write was refused
    if (path_.isEmpty()) {
        error_ = QStringLiteral("No file name");
        return false;
    }
    if (!writeFileAtomically(path_, toBytes(), &error_))
        return false;
    // Reached after a successful write only, so a failed save leaves isModified() as it was and
    // can be tried again.
    modified_ = false;
    existed_ = true;
    return true;
}

// The new path stays with the object, so a later save() or load() uses it too.
bool IniFile::saveAs(const QString& path)
{
    path_ = path;
    return save();
}

} // namespace dalmet

#pragma once
// The lookups the download builder makes in a saved parameter file:
//   - any(key): the first "key=" line anywhere in the file, whatever its
//     section (the records [CFG] to [PRN] are built this way);
//   - the key lines of [Custom Output] and [Custom Output 2] as the parameter
//     file reader returns them (COM2 copies COM1 when its section is missing
//     or empty), for the custom output records.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dalmet::transfer {

class ParameterLookup {
public:
    ParameterLookup() = default;
    // Reads the file. False (and error()) when it is missing or cannot be read.
    bool load(const QString& path);
    void loadFromBytes(const QByteArray& bytes);
    QString error() const { return error_; }

    // The text after the first "=" of the first line whose name (the text
    // before that "=", blanks around it ignored) is key, letter case ignored;
    // found says whether there was such a line.
    QString any(const QString& key, bool* found = nullptr) const;

    const QStringList& customOutput1() const { return com1_; }
    const QStringList& customOutput2() const { return com2_; }

private:
    QStringList lines_;
    QStringList com1_;
    QStringList com2_;
    QString error_;
};

} // namespace dalmet::transfer

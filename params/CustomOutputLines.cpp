/*
 * Keeps the custom output settings as plain "key=value" lines and moves them to and from two
 * sections of the parameter file. Reading takes a section's lines as they are, while saving goes
 * through the rule table, which fixes the order, the form of each value and what an absent key
 * becomes. Lookup and editing both rest on findKey, so they agree on which line holds a key.
 */
#include "params/CustomOutputLines.h"

#include "params/NumberText.h"
#include "platform/IniFile.h"

namespace dalmet::customoutput {

const QString kSection1 = QStringLiteral("Custom Output");
const QString kSection2 = QStringLiteral("Custom Output 2");

namespace {

enum class Kind {
    Text,     // written as it stands
    Number,   // written as the integer read from the value
    Polarity, // written "1" exactly when the value is "1"
};

// One row of the save table. A key that has no row here is not written by saveSection, even when
// the list holds it.
struct KeyRule {
    const char* key;
    Kind kind;
    // When the key is absent from the list: written with this value, or not
    // at all when null.
    const char* whenAbsent;
};

// The order in which a save writes the keys.
const KeyRule kRules[] = {
    {"Stream Format", Kind::Text, ""},
    {"Checksum", Kind::Number, nullptr},
    {"Delimited", Kind::Number, nullptr},
    {"Hardware Handshaking", Kind::Number, nullptr},
    {"Weight Digits", Kind::Text, "6"},
    {"Leading Zeroes", Kind::Number, nullptr},
    {"Include Polarity", Kind::Polarity, nullptr},
    {"Decimal Point", Kind::Number, nullptr},
    {"Fixed Decimal Places", Kind::Text, "0"},
    {"Justify", Kind::Number, nullptr},
    {"Positive Polarity Token", Kind::Number, nullptr},
    {"Negative Polarity Token", Kind::Number, nullptr},
    {"Poll Token", Kind::Number, nullptr},
    {"Poll String", Kind::Text, ""},
    {"Poll Char Token", Kind::Number, nullptr},
    {"Start Token", Kind::Number, nullptr},
    {"Start Char Token", Kind::Number, nullptr},
    {"Stop Token", Kind::Number, nullptr},
    {"Stop Char Token", Kind::Number, nullptr},
    {"Block Token", Kind::Number, nullptr},
    {"Block Char Token", Kind::Number, nullptr},
    {"Primary Units Token", Kind::Text, ""},
    {"Secondary Units Token", Kind::Text, ""},
    {"Motion Token", Kind::Text, ""},
    {"Out of Range Token", Kind::Text, ""},
    {"Gross Token", Kind::Text, ""},
    {"Tare Token", Kind::Text, ""},
    {"Net Token", Kind::Text, ""},
    {"OK Token", Kind::Text, ""},
    {"Invalid Token", Kind::Text, ""},
};

// Gives the index of the first line with this key, or -1. A line without "=" counts as a bare key,
// and blanks around the key in the line are ignored; the key passed in is not trimmed.
int findKey(const QStringList& lines, const QString& key)
{
    for (int i = 0; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        const QString k = eq < 0 ? lines[i] : lines[i].left(eq);
        if (k.trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void saveSection(IniFile& ini, const QString& section, const QStringList& lines)
{
    for (const KeyRule& rule : kRules) {
        const QString key = QString::fromLatin1(rule.key);
        bool found = false;
        // found separates an absent key from an empty value: "Weight Digits=" is written empty,
        // while a list without that key gets the fallback "6".
        const QString v = value(lines, key, &found);
        if (!found) {
            if (rule.whenAbsent)
                ini.writeString(section, key, QString::fromLatin1(rule.whenAbsent));
            continue;
        }
        switch (rule.kind) {
        case Kind::Text: ini.writeString(section, key, v); break;
        // The trim is needed because leadingInteger does not skip blanks: " 13" would otherwise be
        // saved as 0. Text after the digits is dropped, so "13x" is saved as 13, and an empty
        // value as 0.
        case Kind::Number: ini.writeInteger(section, key, leadingInteger(v.trimmed())); break;
        // The value is compared untrimmed, so " 1" counts as off.
        case Kind::Polarity: ini.writeBool(section, key, v == QLatin1String("1")); break;
        }
    }
}

} // namespace

// An absent key and a key with an empty value both return an empty string; pass found to tell them
// apart.
QString value(const QStringList& lines, const QString& key, bool* found)
{
    const int i = findKey(lines, key);
    if (found)
        *found = i >= 0;
    if (i < 0)
        return {};
    const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
    // Only the first "=" splits the line, so "Poll String=a=b" gives "a=b", and blanks after the
    // "=" are kept.
    return eq < 0 ? QString() : lines[i].mid(eq + 1);
}

void setValue(QStringList& lines, const QString& key, const QString& v)
{
    const int i = findKey(lines, key);
    if (v.isEmpty()) {
        // Every line of the key goes: a second one further down would
        // otherwise become the first match and bring back an old value.
        for (int j = i; j >= 0; j = findKey(lines, key))
            lines.removeAt(j);
        return;
    }
    if (i >= 0) {
        const qsizetype eq = lines[i].indexOf(QLatin1Char('='));
        // The part up to the "=" stays as it was written, letter case included; a bare key gets
        // its "=" here.
        lines[i] = (eq < 0 ? lines[i] + QLatin1Char('=') : lines[i].left(eq + 1)) + v;
    }
    else
        lines << key + QLatin1Char('=') + v;
}

// There is no "Poll String" line here, and "OK Token" has an empty value. setValue could not
// produce such a line, since it removes a key that is given an empty value.
QStringList initialLines()
{
    return {
        "Stream Format=<A><B><C><G><T>",
        "Checksum=0",
        "Delimited=0",
        "Hardware Handshaking=0",
        "Weight Digits=6",
        "Leading Zeroes=0",
        "Include Polarity=0",
        "Decimal Point=0",
        "Fixed Decimal Places=0",
        "Justify=1",
        "Positive Polarity Token=0",
        "Negative Polarity Token=0",
        "Poll Token=4",
        "Poll Char Token=13",
        "Start Token=2",
        "Start Char Token=2",
        "Stop Token=3",
        "Stop Char Token=13",
        "Block Token=1",
        "Block Char Token=32",
        "Primary Units Token=lb",
        "Secondary Units Token=kg",
        "Motion Token=M",
        "Out of Range Token=O",
        "Gross Token=GR",
        "Tare Token=TA",
        "Net Token=NT",
        "OK Token=",
        "Invalid Token=I",
    };
}

QStringList makerTemplateLines()
{
    // The maker's template as the custom output designer stores it into the
    // initial lines; kept here as values so the parameter set needs nothing
    // from the designer.
    QStringList lines = initialLines();
    setValue(lines, QStringLiteral("Block Token"), QStringLiteral("0"));
    setValue(lines, QStringLiteral("Block Char Token"), QStringLiteral("0"));
    setValue(lines, QStringLiteral("Poll String"), QStringLiteral("W<D>"));
    // One blank is not an empty string, so setValue replaces the value here instead of removing
    // the line.
    setValue(lines, QStringLiteral("OK Token"), QStringLiteral(" "));
    return lines;
}

void readCustomOutputs(const IniFile& ini, QStringList* com1, QStringList* com2)
{
    *com1 = ini.sectionValues(kSection1);
    *com2 = ini.sectionValues(kSection2);
    // The lists are separate values after this, so a later edit of one does not reach the other.
    if (com2->isEmpty())
        *com2 = *com1;
}

void saveCustomOutputs(IniFile& ini, const QStringList& com1, const QStringList& com2)
{
    saveSection(ini, kSection1, com1);
    saveSection(ini, kSection2, com2);
}

} // namespace dalmet::customoutput

/*
 * Parses a command that overrides one field of a record, and applies it to a map from record tag
 * to record text. parseAlteredValue returns an error text, or an empty one once *out is filled.
 * applyAlteredValue then rewrites the matching record in place, and changes nothing when the
 * alteration is inactive, the record is absent or the field does not exist.
 */
#include "sim/AlteredValue.h"

#include <QList>
#include <QStringList>

namespace kx480 {

namespace {

const QList<QByteArray> kTags{"[CFG],", "[CAL],", "[ANY],", "[420],", "[TKT],", "[PRN],",
                              "[CST],", "[CFM],", "[CS2],", "[CF2],"};

// Records whose whole text is one stream format (it may hold commas).
bool isStreamFormat(const QByteArray& tag) { return tag == "[CST]," || tag == "[CS2],"; }

} // namespace

QString AlteredValue::describe() const
{
    // Only the tag's trailing comma is dropped: "[CFG]," shows as "[CFG]".
    return QStringLiteral("%1 field %2 kept as \"%3\"")
        .arg(QString::fromLatin1(tag.chopped(1)))
        .arg(field)
        .arg(QString::fromLatin1(value));
}

QString parseAlteredValue(const QString& words, AlteredValue* out)
{
    const QStringList w = words.simplified().split(QLatin1Char(' '));
    if (w.size() < 3)
        return QStringLiteral("alter-value needs a record, a field number and a value (CFG 19 4), or off");
    QString name = w[0].toUpper();
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    // The tags keep their brackets and comma, so "cfg" and "[CFG]" both become "[CFG],".
    const QByteArray tag = "[" + name.toLatin1() + "],";
    if (!kTags.contains(tag))
        return QStringLiteral("alter-value: no record %1 (CFG, CAL, ANY, 420, TKT, PRN, CST, CFM, CS2, CF2)").arg(w[0]);
    bool ok = false;
    const int field = w[1].toInt(&ok);
    if (!ok || field < 1 || (isStreamFormat(tag) && field != 1))
        return QStringLiteral("alter-value: the field is a number from 1 (a stream format has only 1)");
    // The value may hold spaces, but runs of them have shrunk to one: "CFG 19 a   b" gives "a b".
    const QString value = w.mid(2).join(QLatin1Char(' '));
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || (c == QLatin1Char(',') && !isStreamFormat(tag)))
            return QStringLiteral("alter-value: the value must be printable, without commas");
    *out = {tag, field, value.toLatin1()};
    return QString();
}

void applyAlteredValue(std::map<QByteArray, QByteArray>& records, const AlteredValue& alter,
                       const std::function<void(const QString&)>& log)
{
    if (!alter.active())
        return;
    const auto it = records.find(alter.tag);
    if (it == records.end())
        return;
    QByteArray& text = it->second;
    if (isStreamFormat(alter.tag)) {
        text = alter.value + ",";
    } else {
        // Fields end in a comma each, so the last piece of the split is empty.
        QList<QByteArray> fields = text.split(',');
        // "a,b," splits into three pieces, so field 2 passes and replaces "b", while field 3 is
        // refused.
        if (alter.field >= fields.size())
            return;
        fields[alter.field - 1] = alter.value;
        text = fields.join(',');
    }
    if (log)
        log(QStringLiteral("pc mode: %1 (fault)").arg(alter.describe()));
}

} // namespace kx480

/*
 * Turns one display reading into a line of text or a compact JSON object. The text form marks
 * blanks with a dash so that the fields after them keep their positions.
 */
#include "cli/ReadingOutput.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dalmet::cli {

namespace {
QString orDash(const QString& s) { return s.isEmpty() ? QStringLiteral("-") : s; }
} // namespace

QString readingText(const DisplayReading& r, bool withTime)
{
    QStringList fields;
    if (withTime)
        fields << readingTimeText(r.time);
    fields << orDash(r.weight) << orDash(r.unit) << r.mode()
           << r.status;
    return fields.join(QLatin1Char(' '));
}

QByteArray readingJson(const DisplayReading& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("time"), readingTimeText(r.time));
    o.insert(QStringLiteral("weight"), r.weight);
    o.insert(QStringLiteral("value"), r.value ? QJsonValue(*r.value) : QJsonValue(QJsonValue::Null));
    // An empty unit becomes null, while an empty weight stays an empty string.
    o.insert(QStringLiteral("unit"), r.unit.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(r.unit));
    o.insert(QStringLiteral("mode"), r.mode());
    o.insert(QStringLiteral("status"), r.status);
    // Latin-1 gives every byte a character, so bytes above 127 cannot fail to decode.
    o.insert(QStringLiteral("frame"), QString::fromLatin1(r.frame));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace dalmet::cli

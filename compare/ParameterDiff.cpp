/*
 * Compares two parameter sets by running the settingCaptions() table over both and keeping the
 * rows whose texts differ. Each side is wrapped in a SettingSource, which joins the set with its
 * file, so a row's text function needs no other input. The result can be printed line by line with
 * text() or turned into JSON. Sets that arrive as lines are first parsed through an in-memory
 * IniFile, the same object that can then be passed beside the set.
 */
#include "compare/ParameterDiff.h"

#include "params/CustomOutputLines.h"
#include "params/ParameterFile.h"
#include "compare/SettingCaptions.h"
#include "platform/IniFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace dalmet {

namespace {
const QString kSeparator = QStringLiteral(" / ");
}

QString SettingDifference::path() const
{
    QString p = page;
    if (!group.isEmpty())
        p += kSeparator + group;
    return p + kSeparator + caption;
}

QString SettingDifference::text() const { return path() + QStringLiteral(": ") + from + QStringLiteral(" -> ") + to; }

QList<SettingDifference> diffParameterSets(const ParameterSet& a, const ParameterSet& b, const IniFile* fileA,
                                           const IniFile* fileB, bool secondCustomOutput)
{
    // SettingSource keeps a reference to the set and the bare file pointer, so both sides must
    // stay alive until the loop is done.
    const SettingSource sa(a, fileA);
    const SettingSource sb(b, fileB);
    QList<SettingDifference> out;
    // Values are compared as the editor shows them: two stored forms that
    // show alike are the same setting to the user (and the same index in a
    // different unit's division list is not).
    for (const SettingCaption& c : settingCaptions()) {
        // The rows of the second output are recognised by their section alone, so a new row kept
        // under that section is left out with them.
        if (!secondCustomOutput && c.section.compare(customoutput::kSection2, Qt::CaseInsensitive) == 0)
            continue;
        QString from = c.text(sa);
        QString to = c.text(sb);
        if (from != to)
            out.append({c.page, c.group, c.caption, c.section, c.key, std::move(from), std::move(to)});
    }
    return out;
}

QList<SettingDifference> diffParameterSets(const ParameterSet& a, const ParameterSet& b)
{
    // With no files, an index outside its list reads "(none)" on either side, so a stored 7 and a
    // stored 9 count as equal here.
    return diffParameterSets(a, b, nullptr, nullptr);
}

IniFile parameterFileFromLines(const QStringList& lines)
{
    // The bytes a store of these lines would write.
    QByteArray bytes;
    // Every line gets its own line end, the last one too. Latin-1 holds one byte per character, so
    // characters above 0xFF do not survive this.
    for (const QString& line : lines)
        bytes += line.toLatin1() + "\r\n";
    IniFile ini;
    ini.loadFromBytes(bytes);
    return ini;
}

ParameterSet parameterSetFromLines(const QStringList& lines)
{
    ParameterSet set;
    readParameters(parameterFileFromLines(lines), set);
    return set;
}

QByteArray differencesToJson(const QList<SettingDifference>& differences, const QString& nameA,
                             const QString& nameB)
{
    QJsonArray list;
    for (const SettingDifference& d : differences) {
        list.append(QJsonObject{{QStringLiteral("page"), d.page},
                                {QStringLiteral("group"), d.group},
                                {QStringLiteral("caption"), d.caption},
                                {QStringLiteral("section"), d.section},
                                {QStringLiteral("key"), d.key},
                                {QStringLiteral("a"), d.from},
                                {QStringLiteral("b"), d.to}});
    }
    // "equal" is taken from the list itself, so the two cannot disagree. QJsonObject orders its
    // keys by name, whatever the order here.
    const QJsonObject root{{QStringLiteral("a"), nameA},
                           {QStringLiteral("b"), nameB},
                           {QStringLiteral("equal"), differences.isEmpty()},
                           {QStringLiteral("differences"), list}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace dalmet

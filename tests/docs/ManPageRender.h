#pragma once
// A manual page as a terminal shows it, and its sections, for the tests of
// the pages in docs/man.
#include "ProcessRun.h"

#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

// Wide lines, no hyphenation, plain text; hyphens and minus signs as typed.
// groff's warnings (-ww) land in err.
inline ProcessRun renderManPage(const QString& page)
{
    const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
    if (groff.isEmpty()) {
        ProcessRun r;
        r.err = QStringLiteral("groff is missing: scripts/install-deps.sh installs groff-base");
        return r;
    }
    ProcessRun r = runProcess(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-ww"),
                                      QStringLiteral("-rLL=200n"), QStringLiteral("-rHY=0"),
                                      QStringLiteral("-P-cbou"), page});
    r.out.replace(QChar(0x2010), QLatin1Char('-')).replace(QChar(0x2212), QLatin1Char('-'));
    return r;
}

// The rendered page split at its section headings (lines in capitals at the margin).
inline QMap<QString, QString> manPageSections(const QString& rendered)
{
    QMap<QString, QString> s;
    QString current;
    static const QRegularExpression heading(QStringLiteral("^[A-Z][A-Z ]+$"));
    for (const QString& line : rendered.split(QLatin1Char('\n'))) {
        if (heading.match(line).hasMatch()) {
            current = line;
            continue;
        }
        if (!current.isEmpty())
            s[current] += line + QLatin1Char('\n');
    }
    return s;
}

// True when the section has a tagged paragraph for the item: a line at the
// tag's indent that starts with it, or lists it after other items and a comma
// ("-h, --help", "drift, hold, motion on|off").
inline bool describesItem(const QString& section, const QString& item)
{
    const QRegularExpression tag(QStringLiteral("^       (\\S.*, )?%1(?![\\w-])").arg(QRegularExpression::escape(item)),
                                 QRegularExpression::MultilineOption);
    return tag.match(section).hasMatch();
}

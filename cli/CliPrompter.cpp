/*
 * Stands in for the user: message() flattens a box's text to one line, keeps it, echoes it if
 * wanted and then picks the answer.
 */
#include "cli/CliPrompter.h"

namespace dalmet::cli {

PromptAnswer CliPrompter::message(const QString& text, const QString& caption, PromptIcon /*icon*/,
                                  PromptButtons buttons)
{
    // Trimmed before the empty ones go, so a line of blanks leaves no gap: "A", "  ", " B" under
    // caption "C" gives "C: A; B".
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& l : lines)
        l = l.trimmed();
    lines.removeAll(QString());
    QString line = lines.join(QStringLiteral("; "));
    if (!caption.isEmpty())
        line = caption + QStringLiteral(": ") + line;
    messages_ << line;
    if (echo)
        ctx_.error(line);
    if (buttons == PromptButtons::RetryCancel)
        return PromptAnswer::Cancel;
    return firstButton(buttons);
}

QString CliPrompter::openFile(const QString&, const QString&, const QString&, const QString&) { return QString(); }

QString CliPrompter::saveFile(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    return QString();
}

} // namespace dalmet::cli

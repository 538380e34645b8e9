/*
 * Turns update steps into the text to show for them; it returns strings and writes nothing, so the
 * caller must output what comes back. step() makes a percentage of the line count and answers
 * empty when that shows nothing new, measured against shown_. breakLine() shares barDrawn_ with
 * it, and must be asked before other terminal output so that this does not land on the bar's line.
 */
#include "cli/UpdateProgressOutput.h"

#include "update/UpdateProgress.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace dalmet::cli {

namespace {
constexpr int kBarWidth = 20;
constexpr int kPlainStep = 10;

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
} // namespace

QString updateBarLine(int percent, const QString& fileName)
{
    const int p = qBound(0, percent, 100);
    // Integer division rounds down: 52% gives 1040 / 100 = 10 marks, and 99% gives 19, so the bar
    // is full only at 100%.
    const int marks = p * kBarWidth / 100;
    return QLatin1Char('[') + QString(marks, QLatin1Char('#')) + QString(kBarWidth - marks, QLatin1Char(' '))
        + QStringLiteral("] ") + QString::number(p) + QStringLiteral("%  ") + fileName;
}

QString updateProgressJson(int percent, int value, int max)
{
    return compact({{QStringLiteral("percent"), percent}, {QStringLiteral("lines"), value}, {QStringLiteral("total"), max}});
}

QString updateResultJson(const QString& result, const QString& reason)
{
    return compact({{QStringLiteral("result"), result}, {QStringLiteral("reason"), reason}});
}

QString updateStatusJson(const QString& status) { return compact({{QStringLiteral("status"), status}}); }

QString UpdateProgressOutput::step(int value, int max)
{
    // The inner qMax keeps the range valid when max is negative. Only the percentage uses the
    // clamped value; the JSON line reports value and max as given.
    const int percent = transferPercent(qBound(0, value, qMax(0, max)), max);
    switch (style_) {
    case Style::Bar:
        // Both tests are needed: after breakLine() the same percentage must be drawn again, since
        // its bar no longer stands on the cursor's line.
        if (percent == shown_ && barDrawn_)
            return {};
        shown_ = percent;
        barDrawn_ = true;
        return QLatin1Char('\r') + updateBarLine(percent, fileName_);
    case Style::Plain:
        // A line per started tenth: a log of a long update stays short.
        if (shown_ >= 0 && percent / kPlainStep <= shown_ / kPlainStep)
            return {};
        // Moves only when a line is written: after 14, a 19 is dropped (1 <= 1) and 20 is written
        // (2 > 1).
        shown_ = percent;
        return QString::number(percent) + QStringLiteral("%\n");
    case Style::Json:
        if (percent == shown_)
            return {};
        shown_ = percent;
        return updateProgressJson(percent, value, max) + QLatin1Char('\n');
    }
    return {};
}

QString UpdateProgressOutput::breakLine()
{
    if (!barDrawn_)
        return {};
    barDrawn_ = false;
    return QStringLiteral("\n");
}

} // namespace dalmet::cli

/*
 * Keeps the state behind a live plot. Readings go into the series and, while recording, on to the
 * recorder; the shown stretch is worked out from the clock whenever it is asked for. A zoom takes
 * precedence over a pause, and a pause over the running clock. Figures and cursor lookups use that
 * same stretch, so they agree with what is plotted.
 */
#include "trend/TrendSession.h"

#include "link/FrameDecoder.h"

#include <QDateTime>
#include <algorithm>

namespace dalmet::trend {

TrendSession::TrendSession(QObject* parent)
    : QObject(parent)
    , clock_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void TrendSession::addReading(const DisplayReading& r)
{
    blankReason_.clear();
    series_.append(r);
    if (r.value)
        decimals_ = weightDecimalsOf(r.weight);
    if (recorder_.recording() && !recorder_.write(r))
        Q_EMIT recordingFailed(recorder_.error());
}

void TrendSession::displayBlanked(const QString& why)
{
    series_.breakRun();
    blankReason_ = why;
}

void TrendSession::setSpanMinutes(int minutes)
{
    // A span outside the list, such as 10, is ignored and leaves the zoom as it was.
    if (std::find(std::begin(kSpanMinutes), std::end(kSpanMinutes), minutes) == std::end(kSpanMinutes))
        return;
    spanMinutes_ = minutes;
    zoom_.reset();
}

void TrendSession::pause()
{
    // A second pause keeps the first moment, so the view does not jump.
    if (!pausedAt_)
        pausedAt_ = now();
}

void TrendSession::resume()
{
    pausedAt_.reset();
    zoom_.reset();
}

void TrendSession::zoomTo(qint64 fromMs, qint64 toMs)
{
    if (fromMs > toMs)
        std::swap(fromMs, toMs);
    // A click without a drag is no stretch to look at.
    if (toMs - fromMs < 100)
        return;
    zoom_ = TimeRange{fromMs, toMs};
    // Looking at a stretch holds the view still, like pause.
    pause();
}

// The pause made by zoomTo stays: the span shown then ends at the paused moment until resume.
void TrendSession::resetZoom() { zoom_.reset(); }

TimeRange TrendSession::shownRange() const
{
    if (zoom_)
        return *zoom_;
    const qint64 end = pausedAt_ ? *pausedAt_ : now();
    // With 5 minutes the start is 300000 ms before the end.
    return {end - qint64(spanMinutes_) * 60 * 1000, end};
}

Figures TrendSession::shownFigures() const
{
    const TimeRange r = shownRange();
    return figuresOver(series_, r.fromMs, r.toMs);
}

std::optional<CursorReading> TrendSession::readingUnder(qint64 ms, qint64 withinMs) const
{
    const TimeRange r = shownRange();
    return readingNear(series_, unitShown(series_, r.fromMs, r.toMs), ms, withinMs);
}

bool TrendSession::placeCursor(qint64 ms, qint64 withinMs)
{
    const std::optional<CursorReading> r = readingUnder(ms, withinMs);
    if (!r)
        return false;
    cursors_.place(*r);
    return true;
}

bool TrendSession::startRecording(const QString& path)
{
    if (!recorder_.start(path))
        return false;
    recordStartMs_ = now();
    return true;
}

void TrendSession::stopRecording() { recorder_.stop(); }

} // namespace dalmet::trend

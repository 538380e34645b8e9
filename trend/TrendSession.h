#pragma once
// Everything the trend window shows, without the window: the series of
// readings, the span and its figures, pause, zoom, the recording and what
// the link is doing. The window paints it and forwards its buttons here;
// tests drive it directly with their own clock.
#include "trend/CsvRecord.h"
#include "trend/Cursors.h"
#include "trend/HistoryCsv.h"
#include "trend/Statistics.h"
#include "trend/TrendSeries.h"

#include <QObject>
#include <functional>
#include <optional>

namespace dalmet::trend {

// The spans the window offers, in minutes.
inline constexpr int kSpanMinutes[] = {1, 5, 30, 120};

struct TimeRange {
    qint64 fromMs = 0;
    qint64 toMs = 0;
};

class TrendSession : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<qint64()>; // milliseconds since the epoch

    explicit TrendSession(QObject* parent = nullptr);
    void setClock(Clock clock) { clock_ = std::move(clock); }
    qint64 now() const { return clock_(); }

    // A decoded frame: into the series and, while recording, into the file.
    void addReading(const DisplayReading& r);
    // The display went blank ("------": the link is silent, or a firmware
    // update holds the line). The next frame starts a new run; `why` is shown.
    void displayBlanked(const QString& why);
    bool displayBlank() const { return !blankReason_.isEmpty(); }
    QString blankReason() const { return blankReason_; }

    const Series& series() const { return series_; }

    // The span (minutes) the window looks back over.
    void setSpanMinutes(int minutes);
    int spanMinutes() const { return spanMinutes_; }

    // Pause holds the view where it is; readings keep coming in underneath
    // (and into a recording). Resume returns to the live view.
    void pause();
    void resume();
    bool paused() const { return pausedAt_.has_value(); }

    // A stretch picked with the mouse; resetZoom returns to the span.
    void zoomTo(qint64 fromMs, qint64 toMs);
    void resetZoom();
    bool zoomed() const { return zoom_.has_value(); }

    // The stretch of time the plot shows now.
    TimeRange shownRange() const;
    // The figures over the shown stretch.
    Figures shownFigures() const;
    // Decimals the display shows (for the figures' text); 0 before any frame.
    int decimals() const { return decimals_; }

    // The reading with a number nearest to ms in the unit shown, no further
    // than withinMs from it (the reading under the mouse).
    std::optional<CursorReading> readingUnder(qint64 ms, qint64 withinMs) const;
    // Places a cursor on that reading; false when there is none so near.
    bool placeCursor(qint64 ms, qint64 withinMs);
    void clearCursors() { cursors_.clear(); }
    const CursorPair& cursors() const { return cursors_; }

    // Every reading held, saved as CSV in the recording's columns.
    HistorySaved saveHistory(const QString& path) const { return saveHistoryCsv(series_, path); }

    // Recording.
    bool startRecording(const QString& path);
    void stopRecording();
    const CsvRecorder& recorder() const { return recorder_; }
    // Since when the recording runs (ms since the epoch), for its clock.
    qint64 recordingStartedMs() const { return recordStartMs_; }

Q_SIGNALS:
    // The recording stopped by itself: a write failed (the text says which file and why).
    void recordingFailed(const QString& message);

private:
    Series series_;
    CsvRecorder recorder_;
    CursorPair cursors_;
    Clock clock_;
    int spanMinutes_ = 5;
    std::optional<qint64> pausedAt_;
    std::optional<TimeRange> zoom_;
    QString blankReason_;
    qint64 recordStartMs_ = 0;
    int decimals_ = 0;
};

} // namespace dalmet::trend

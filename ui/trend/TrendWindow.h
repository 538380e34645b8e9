#pragma once
// "Weight Trend": the displayed weight over time, its figures over the shown
// span, cursors on its readings, a recording to a CSV file and the held
// history saved as one. Non-modal; the main window opens it with F5 and
// feeds the session whether or not it is shown.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TrendChartView;
namespace dalmet::trend {
class TrendSession;
}

class TrendWindow : public QWidget {
    Q_OBJECT
public:
    // How often the plot, the figures and the recording's line are redrawn:
    // twice a second looks live and keeps a two-hour plot cheap.
    static constexpr int kRefreshMs = 500;

    explicit TrendWindow(dalmet::trend::TrendSession* session, QWidget* parent = nullptr);

    // Redraws now.
    void refresh();
    // The refresh timer's tick: the labels each time, the plot once a pixel
    // column's time has passed (seconds on the 120-minute span, where a
    // redraw twice a second would change nothing that shows), at least
    // every kLongestRedrawMs.
    void refreshTick();
    static constexpr int kLongestRedrawMs = 2000;

    // Buttons (tests press them, or click the widgets below).
    void PauseButtonClick();
    void RecordButtonClick();
    void StopButtonClick();
    void SaveCsvButtonClick();
    void CopyFiguresClick();

    TrendChartView* Chart = nullptr;
    QComboBox* SpanBox = nullptr;
    QPushButton* PauseButton = nullptr;
    QPushButton* ResetZoomButton = nullptr;
    QLabel* LinkLabel = nullptr;
    QLabel* FiguresLabel = nullptr;
    QPushButton* CopyFiguresButton = nullptr;
    QPushButton* RecordButton = nullptr;
    QPushButton* StopButton = nullptr;
    QLabel* RecordLabel = nullptr;
    QPushButton* SaveCsvButton = nullptr;
    QLabel* SaveLabel = nullptr;
    QLabel* CursorLabel = nullptr;
    QPushButton* ClearCursorsButton = nullptr;
    QTimer* RefreshTimer = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void recordingFailed(const QString& message);
    void showRecordState();

    dalmet::trend::TrendSession* session_;
    qint64 renderedAtMs_ = 0;
    QString recordError_;
};

#pragma once
// What `dalmet-cli update` writes on standard output while the update runs:
// on a terminal one bar line redrawn in place, in a pipe a plain line at
// most every 10%, with --json one object per step. The percentage is the
// one the windowed program's progress panel shows.
#include <QString>

namespace dalmet::cli {

// "[##########          ] 52%  firmware.hex": 20 marks, one per 5%.
QString updateBarLine(int percent, const QString& fileName);
// {"lines":53,"percent":52,"total":100}
QString updateProgressJson(int percent, int value, int max);
// {"reason":"...","result":"failed"}; result is complete, failed or cancelled.
QString updateResultJson(const QString& result, const QString& reason);
// {"status":"Please wait while the KX480 reloads..."}
QString updateStatusJson(const QString& status);

class UpdateProgressOutput {
public:
    enum class Style { Bar, Plain, Json };
    UpdateProgressOutput(Style style, QString fileName)
        : style_(style)
        , fileName_(std::move(fileName))
    {
    }

    // The text to write for a progress step (value of max lines), empty when
    // the step shows nothing new.
    QString step(int value, int max);
    // What ends a bar line before other output is written to the terminal
    // (a line break while a bar is drawn, else nothing).
    QString breakLine();

private:
    Style style_;
    QString fileName_;
    int shown_ = -1;       // the percentage last shown
    bool barDrawn_ = false; // the cursor stands at the end of a bar
};

} // namespace dalmet::cli

#pragma once
// The headless hosts of a station: the front panel and the rest of the
// program as the link sees them, and the transfer dialog as the exchange
// sees it. Private to station/.
#include "link/TransferLines.h"
#include "platform/EventLoop.h"
#include "station/IndicatorStation.h"

namespace dalmet {

class IndicatorStation::Host : public FrontPanelView, public LinkEnvironment {
public:
    explicit Host(IndicatorStation& s)
        : s_(s)
    {
    }
    void showPanel(const FrontPanel&) override { s_.onPanel(); }
    void errorBeep() override { ++beeps; }

    bool shuttingDown() const override { return false; }
    bool updateRunning() const override { return false; }
    // A transfer runs as the editor runs it: the display path leaves the
    // bytes to the transfer, and the link's time-out ends the transfer.
    bool editorVisible() const override { return editorOpen; }
    PortSettings portSettings() const override { return s_.line_.settings; }
    // Nobody is there to change the settings: the line is what was given.
    void showPortSettings() override {}

    bool editorOpen = false;
    int beeps = 0;

private:
    IndicatorStation& s_;
};

class IndicatorStation::Dialog : public transfer::TransferDialog {
public:
    explicit Dialog(IndicatorStation& s)
        : s_(s)
    {
    }

    void showTransferStatus(bool open, bool closing, const QString& text, bool replaceLast) override
    {
        const bool endedByCancel = !open && !running && closingLine == transferline::kCancelled;
        if (open) {
            lines.clear();
            closingLine.clear();
            running = true;
        } else if (closing && !endedByCancel) {
            running = false;
            closingLine = text;
        }
        if (endedByCancel && !lines.isEmpty()) {
            // A late reply: the Cancel stays the last word.
            lines.insert(lines.size() - 1, text);
            return;
        }
        if (replaceLast && !lines.isEmpty()) {
            // The wait's pass line with its spinner: the same line again.
            lines.last() = text;
            return;
        }
        lines << text;
        if (s_.statusLine) {
            QString shown = text;
            while (shown.endsWith(QLatin1Char(' ')))
                shown.chop(1);
            s_.statusLine(shown, closing);
        }
    }
    bool abandoned() const override { return s_.isCancelled(); }
    void serveMessages() override { serveEvents(); }
    transfer::UploadFallbacks uploadFallbacks() const override { return fallbacks; }

    QStringList lines;
    QString closingLine;
    bool running = false;
    transfer::UploadFallbacks fallbacks;

private:
    IndicatorStation& s_;
};

} // namespace dalmet

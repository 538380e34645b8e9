#pragma once
// The window around the firmware update when there is no screen: the update
// logic's UpdateWindow, with what it would draw handed to callbacks and its
// log list kept in the traffic log file.
#include "station/UpdateTrafficLog.h"
#include "update/UpdateDriver.h"

#include <functional>

namespace dalmet {

class UpdateHeadlessWindow : public UpdateWindow {
public:
    explicit UpdateHeadlessWindow(UpdateTrafficLog& log)
        : log_(log)
    {
    }

    // Every look the progress panel would show.
    std::function<void(const ProgressLook& look)> onLook;
    // The reload notice shown or hidden.
    std::function<void(bool visible)> onReloadNotice;
    // The line is given back: the update port must be closed.
    std::function<void()> onReleaseLine;

    void setBusyCursor(bool) override {}
    void showWeightDashes() override {}
    void setFrontPanelEnabled(bool) override {}
    void openLink() override
    {
        if (onReleaseLine)
            onReleaseLine();
    }
    void showProgressPanel() override {}
    void hideProgressPanel() override {}
    void renderProgress(const ProgressLook& look) override
    {
        if (onLook)
            onLook(look);
    }
    void setReloadNoticeVisible(bool visible) override
    {
        if (onReloadNotice)
            onReloadNotice(visible);
    }

    void showLog() override { log_.showLog(); }
    void hideLog() override { log_.hideLog(); }
    void clearLog() override { log_.clearLog(); }
    void removeFirstLogLine() override { log_.removeFirstLogLine(); }
    void appendLogLine(const QString& text) override { log_.appendLogLine(text); }

private:
    UpdateTrafficLog& log_;
};

} // namespace dalmet

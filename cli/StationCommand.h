#pragma once
// What the link and transfer commands share: the line from Port.Ini and the
// command line, an open station, and the waits' limits.
#include "cli/CliContext.h"
#include "cli/CliPrompter.h"
#include "station/IndicatorStation.h"
#include "transfer/UploadParser.h"

#include <memory>

namespace dalmet::cli {

// How long a command waits for a display frame before it calls the line
// silent: long enough for the link's own "?" pokes (after 2 s without a
// frame) to wake an indicator, short enough for a script.
constexpr int kFrameWaitMs = 5000;

// The line the options and Port.Ini select.
LineSetup lineFor(const CliOptions& options);

// A station on that line, opened, with Ctrl+C as its cancel; while it
// lives the library's message boxes go to standard error. False when the
// line did not open; the reason has been written (exit code kExitLine).
class CommandStation {
public:
    explicit CommandStation(const CliContext& ctx);
    explicit operator bool() const { return station_ != nullptr; }
    IndicatorStation* get() const { return station_.get(); }
    IndicatorStation* operator->() const { return station_.get(); }
    IndicatorStation& operator*() const { return *station_; }

private:
    CliPrompter prompts_;
    PrompterGuard guard_;
    // Interruptions the station could not act on, and so forgot.
    int spentInterruptions_ = 0;
    std::unique_ptr<IndicatorStation> station_;
};

// "no display frame from /dev/ttyUSB0 in 5 s"
QString silenceMessage(const IndicatorStation& station);

// What stands in for the parts of a set the indicator does not send (the
// page size, setpoints it leaves out): the editor's values, here those of
// the file the upload is compared with or replaces, else a new set's.
transfer::UploadFallbacks uploadFallbacksFor(const QString& existingFile);

// The exit code and message of a transfer that did not end well. Writes the
// message; returns the code.
int reportTransferFailure(const CliContext& ctx, const IndicatorStation& station, const TransferResult& r,
                          const QString& what);

} // namespace dalmet::cli

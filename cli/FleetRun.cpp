/*
 * Runs one child process per indicator, up to atOnce at a time, and records how each ended.
 * runEventsUntil calls step until it returns true; step passes on Ctrl+C, collects the runs that
 * have ended and then fills the free places. The outcomes are laid out in the list's order
 * beforehand and filled in by index, so the order in which runs end does not matter.
 */
#include "cli/FleetRun.h"

#include "cli/CliContext.h"
#include "link/TransferLines.h"
#include "platform/ChildProcessGroup.h"
#include "platform/EventLoop.h"

#include <QElapsedTimer>
#include <QProcess>
#include <memory>

namespace dalmet::cli {

// Compares places in the list, not the numbers themselves, and keeps a on a tie. For 2 and 139 the
// result is 139: it is not listed and ranks 6, behind the last entry at 5.
int worseExit(int a, int b)
{
    // From harmless to worst; a code outside the list counts as worst.
    static const int order[] = {kExitOk,       kExitRefused,    kExitLine,
                                kExitBadInput, kExitUnverified, kExitSentUnverified};
    const auto rank = [](int code) {
        for (int i = 0; i < int(std::size(order)); ++i)
            if (order[i] == code)
                return i;
        return int(std::size(order));
    };
    return rank(b) > rank(a) ? b : a;
}

namespace {

struct Running {
    int index = 0;
    std::unique_ptr<QProcess> process;
    QElapsedTimer clock;
    int told = 0; // interruptions passed on
};

} // namespace

QList<FleetOutcome> runFleetJobs(const FleetJobs& jobs, const std::function<void(const FleetOutcome&)>& ended)
{
    QList<FleetOutcome> outcomes;
    for (const FleetIndicator& e : jobs.indicators) {
        FleetOutcome o;
        o.indicator = e;
        outcomes << o;
    }
    const int atOnce = qMax(1, jobs.atOnce);
    // interruptions() keeps counting, so the count at the start is taken off to leave those that
    // came during this call.
    const int heardBefore = interruptions();
    int next = 0;
    std::vector<Running> running;

    const auto finish = [&](Running& r) {
        FleetOutcome& o = outcomes[r.index];
        QProcess& p = *r.process;
        o.output = QString::fromUtf8(p.readAllStandardOutput());
        o.messages = QString::fromUtf8(p.readAllStandardError());
        o.seconds = r.clock.elapsed() / 1000.0;
        o.interrupted = r.told > 0;
        // Asked first, because exitStatus() and exitCode() say nothing useful about a process that
        // never ran.
        if (p.error() == QProcess::FailedToStart) {
            o.state = FleetState::NotRun;
            o.exitCode = kExitLine;
            o.messages += QStringLiteral("dalmet-cli: %1 could not be started: %2\n").arg(jobs.program, p.errorString());
        } else if (p.exitStatus() == QProcess::CrashExit && r.told > 0) {
            // Ctrl+C reached it before it could listen for it: it stopped
            // before it opened the line, so nothing was done.
            o.state = FleetState::Ended;
            o.exitCode = kExitRefused;
            o.messages += QStringLiteral("dalmet-cli: %1\n").arg(transferline::kCancelled);
        } else if (p.exitStatus() == QProcess::CrashExit) {
            o.state = FleetState::Crashed;
            o.exitCode = jobs.sendsSettings ? kExitSentUnverified : kExitLine;
        } else {
            o.state = FleetState::Ended;
            o.exitCode = p.exitCode();
        }
        if (ended)
            ended(o);
    };

    const auto step = [&] {
        const int heard = interruptions() - heardBefore;
        // Each run catches up one interruption at a time: with 2 heard and 1 told, it is told once
        // more.
        for (Running& r : running)
            for (; r.told < heard; ++r.told)
                interruptChild(*r.process);
        for (auto it = running.begin(); it != running.end();) {
            if (it->process->state() == QProcess::NotRunning) {
                finish(*it);
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        // After Ctrl+C nothing new starts.
        while (heard == 0 && int(running.size()) < atOnce && next < jobs.indicators.size()) {
            Running r;
            r.index = next;
            r.process = std::make_unique<QProcess>();
            r.process->setProgram(jobs.program);
            r.process->setArguments(jobs.arguments.value(next));
            // A run that reads its standard input finds it at its end, instead of competing with
            // the others for the terminal.
            r.process->setStandardInputFile(QProcess::nullDevice());
            // In a group of its own a run does not get the terminal's Ctrl+C directly; step passes
            // it on and counts it.
            startInOwnProcessGroup(*r.process);
            r.clock.start();
            r.process->start();
            // A program that could not start is done at once; the next look finds it.
            r.process->waitForStarted(-1);
            running.push_back(std::move(r));
            ++next;
        }
        // After Ctrl+C the loop ends once the running ones are done, and the rest keep the state
        // NotStarted.
        return running.empty() && (next >= jobs.indicators.size() || heard > 0);
    };
    runEventsUntil(step);
    return outcomes;
}

} // namespace dalmet::cli

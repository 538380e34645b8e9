#pragma once
// Starting another program (the PDF reader) without waiting for it. The
// program is started directly with its arguments, never through a shell, so a
// path with blanks, quotes or shell characters stays one argument and runs
// nothing else. Logic goes through this seam so that tests can record starts.
#include <QString>
#include <QStringList>
#include <vector>

namespace dalmet {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // False when the program could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

// Starts programs for real (QProcess::startDetached).
class DetachedProcessStarter : public ProcessStarter {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
};

// Records what would be started and answers with `result`.
class RecordingProcessStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        starts.push_back({program, arguments});
        return result;
    }
    std::vector<Start> starts;
    bool result = true;
};

// The starter the program uses: the real one unless a test installed another.
ProcessStarter& processStarter();

// Installs a starter for the lifetime of the guard, then restores the old one.
class ProcessStarterGuard {
public:
    explicit ProcessStarterGuard(ProcessStarter* s);
    ~ProcessStarterGuard();

private:
    ProcessStarter* previous_;
};

} // namespace dalmet

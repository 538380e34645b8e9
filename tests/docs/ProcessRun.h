/*
 * Starts a program, waits for it under a time limit and returns the outcome by value, so a caller
 * can tell a run that did not end in time or never started (finished is false) from one that ended
 * with a bad exitCode, with err to explain either.
 */
#pragma once
// Runs a program to its end and keeps what it printed, for the tests of the
// shipped scripts and pages.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProcessRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

inline ProcessRun runProcess(const QString& program, const QStringList& args, const QString& workingDir = {},
                             const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                             int timeoutMs = 60000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    // A program that reads its input gets end of file at once instead of waiting until the
    // timeout.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    ProcessRun r;
    if (!p.waitForStarted(10000)) {
        r.err = QStringLiteral("cannot start ") + program + QStringLiteral(": ") + p.errorString();
        return r;
    }
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    // A crashed or killed program has no exit code of its own, so it keeps -1.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

#pragma once
// Runs checks that need file permissions to bite. Root reads and writes any
// file, and CI runs as root, so there the checks run in a forked child that
// has dropped to the unprivileged user and group 65534 ("nobody"); the
// folder they work in is handed to that user first. Elsewhere they run
// in-process as the current user.
//
// GoogleTest assertions in a child are lost, so the checks report through
// Checks, and the caller asserts that runUnprivileged returned "".
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

class Checks {
public:
    void operator()(bool ok, const std::string& what)
    {
        if (!ok)
            failed += "failed: " + what + "\n";
    }
    std::string failed;
};

// Returns "" when every check held, else one line per failed check.
inline std::string runUnprivileged(const QString& folder, const std::function<void(Checks&)>& body)
{
    Checks checks;
    if (::geteuid() != 0) {
        body(checks);
        return checks.failed;
    }
    constexpr uid_t kNobody = 65534;
    if (::chown(QFile::encodeName(folder).constData(), kNobody, kNobody) != 0)
        return "cannot hand " + folder.toStdString() + " to uid 65534: " + std::strerror(errno);
    int fds[2];
    if (::pipe(fds) != 0)
        return std::string("pipe: ") + std::strerror(errno);
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::string("fork: ") + std::strerror(errno);
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 || ::geteuid() == 0
            || ::access(QFile::encodeName(folder).constData(), R_OK | W_OK | X_OK) != 0) {
            out = "cannot work in " + folder.toStdString() + " as uid 65534\n";
        } else {
            body(checks);
            out = checks.failed;
        }
        const char* p = out.data();
        size_t left = out.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0)
                break;
            p += n;
            left -= size_t(n);
        }
        ::_exit(0); // no test runner teardown in the child
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            out.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        out += "the unprivileged run ended abnormally (status " + std::to_string(status) + ")\n";
    return out;
}

#pragma once
// A pseudo-terminal pair: the simulator keeps the master, and the program
// under test opens the slave's path like any serial device.
#include <QString>

namespace kx480 {

class Pty {
public:
    Pty() = default;
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    // Opens a new pair in raw mode. False with errorString() on failure.
    bool open();
    void close();
    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }
    // The line speed the PC side last set on the terminal (0: not open or
    // not a standard speed): what a device server's baud change leaves.
    int lineBaud() const;
    QString errorString() const { return error_; }

private:
    int master_ = -1;
    int slave_ = -1; // kept open so the line survives the peer's reopen
    QString slavePath_;
    QString error_;
};

} // namespace kx480

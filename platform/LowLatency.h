#pragma once
// Asks a serial driver to pass received bytes on at once. USB serial adapters
// hold bytes back (16 ms on FTDI parts) to fill a USB packet, which adds that
// much to every reply the firmware update waits for; ASYNC_LOW_LATENCY makes
// ftdi_sio drop its latency timer to 1 ms. A pty or a built-in UART refuses
// or ignores the request, and the line works as before.
#include <QString>
#include <functional>

namespace dalmet {

struct LowLatencyReply {
    bool granted = false;
    QString reason; // why not, when refused (the system's words)
};

// The request made on every open, given the open file descriptor. A seam, so
// tests can stand in for a driver that takes it or refuses it.
using LowLatencyRequest = std::function<LowLatencyReply(int fd)>;

// The real request: TIOCGSERIAL, ASYNC_LOW_LATENCY set, TIOCSSERIAL, and a
// second TIOCGSERIAL to see whether the driver kept the flag.
LowLatencyReply requestLowLatency(int fd);

} // namespace dalmet

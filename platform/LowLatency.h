#pragma once
// Asks a serial driver to pass received bytes on at once. USB serial adapters
// hold bytes back (16 ms on FTDI parts) to fill a USB packet, which adds that
// much to every reply the firmware update waits for; ASYNC_LOW_LATENCY makes
// ftdi_sio drop its latency timer to 1 ms. A pty or a built-in UART refuses
// or ignores the request, and the line works as before.
#include <QString>
#include <QtGlobal>
#include <functional>

namespace dalmet {

// An open port's system handle as QSerialPort gives it (a descriptor, or a
// Windows HANDLE), carried as an integer of pointer width.
using SerialHandle = qintptr;

struct LowLatencyReply {
    bool granted = false;
    QString reason; // why not, when refused (the system's words)
};

// The request made on every open, given the open port's handle. A seam, so
// tests can stand in for a driver that takes it or refuses it.
using LowLatencyRequest = std::function<LowLatencyReply(SerialHandle handle)>;

// The real request: on Linux TIOCGSERIAL, ASYNC_LOW_LATENCY set, TIOCSSERIAL,
// and a second TIOCGSERIAL to see whether the driver kept the flag. Systems
// without such a request refuse it.
LowLatencyReply requestLowLatency(SerialHandle handle);

// The driver's serial flags as the request reads and writes them. Each call
// says false (and why) when the driver refuses it.
struct SerialFlagsDriver {
    std::function<bool(int* flags, QString* reason)> read;
    std::function<bool(int flags, QString* reason)> write;
};
// The low-latency bit of those flags.
inline constexpr int kLowLatencyFlag = 1 << 13;
// The request's steps over a driver: read the flags, set the bit, write them
// back, and read again to see that the driver kept it.
LowLatencyReply requestLowLatencyThrough(const SerialFlagsDriver& driver);

} // namespace dalmet

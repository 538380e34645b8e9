#include "platform/SocketTuning.h"

#include <winsock2.h>
#include <mstcpip.h>

namespace dalmet {

// Windows takes the quiet time and the interval; the number of probes is its
// own (ten), and unacknowledged bytes follow its retransmission limit.
void shortenDeadPeerTimes(qintptr socket, const DeadPeerTimes& times)
{
    if (socket < 0)
        return;
    tcp_keepalive keepAlive{};
    keepAlive.onoff = 1;
    keepAlive.keepalivetime = ULONG(times.idleS) * 1000;
    keepAlive.keepaliveinterval = ULONG(times.intervalS) * 1000;
    DWORD returned = 0;
    WSAIoctl(SOCKET(socket), SIO_KEEPALIVE_VALS, &keepAlive, sizeof keepAlive, nullptr, 0, &returned, nullptr,
             nullptr);
}

} // namespace dalmet

/*
 * Sets how soon TCP gives up on a peer that has gone silent: keepalive probes cover an idle
 * connection, and TCP_USER_TIMEOUT covers sent data that stays unacknowledged.
 */
#include "platform/SocketTuning.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace dalmet {

void shortenDeadPeerTimes(qintptr socket, const DeadPeerTimes& times)
{
    if (socket < 0)
        return;
    const int fd = int(socket);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &times.idleS, sizeof times.idleS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &times.intervalS, sizeof times.intervalS);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &times.probes, sizeof times.probes);
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &times.unackedMs, sizeof times.unackedMs);
}

} // namespace dalmet

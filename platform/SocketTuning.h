#pragma once
// How soon a connection to a device server that went silent is given up. The
// system's keep-alive starts after two hours; a server that lost power should
// be noticed while the technician is still at the scale. Where the system
// refuses a setting, its own times apply. One body per system.
#include <QtGlobal>

namespace dalmet {

struct DeadPeerTimes {
    int idleS = 0;      // quiet time before the first probe
    int intervalS = 0;  // between probes
    int probes = 0;     // unanswered probes that end the connection
    int unackedMs = 0;  // bytes sent and never acknowledged end it after this
};

// socket: the connected socket's descriptor (QAbstractSocket::socketDescriptor()).
void shortenDeadPeerTimes(qintptr socket, const DeadPeerTimes& times);

} // namespace dalmet

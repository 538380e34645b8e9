#pragma once
// The link's shared state: members of the main window that the poll state
// machine, the receive dispatcher, the keys, the transfer exchange, the debug
// monitor and the firmware update all read or write. Initial values are the
// program's start values. The step states are not here: each has its owner
// (link/LinkStates.h).
#include <QByteArray>
#include <QtGlobal>

namespace dalmet {

struct LinkState {
    // Connection and polling.
    bool AutoConnectPending = true;
    bool PortSettingsLoaded = false;
    bool Connected = false;
    int LinkMode = 0;  // 0 CONTINUOUS, 1 DEMAND
    int TimeoutCount = 0;
    int WaitTicks = 0;
    quint16 LinkTimerTrigger = 0;
    quint16 ReadyTrigger = 0;
    quint16 AckTrigger = 0;
    quint16 NakTrigger = 0;
    quint16 ScaleTimerTrigger = 0; // the update port's timer trigger

    // Receive dispatcher and display.
    bool TriggerBusy = false;
    QByteArray RxAccumulator; // at most 1023 bytes
    int DrainThreshold = 511;
    QByteArray FrameText;     // 17 bytes
    bool HoldDisplay = false;
    int WeightDecimals = 0;
    int SpinnerIndex = 0;
    int CommandSentFrames = 0;

    // Front-panel command queue.
    char PendingCommand = 0; // 0: none
    QByteArray PendingCommandText;

    // Settings transfer.
    char TransferRequest = 0; // 0: none, 'u' or 'd'
    bool UploadAnnounced = false;

    // Firmware update.
    int LineDelay = 10;
    bool UpdateLogging = false;
};

} // namespace dalmet

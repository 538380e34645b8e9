#pragma once
// The link's step states, each changed by one object only: the poll state by
// the link, the transfer state and event by the settings transfer, the reply
// state by the debug monitor. Everyone else reads them through that object.
// The numbers are the ones the indicator's documentation and the logs use.

namespace dalmet {

// The poll state machine's step.
enum class PollState {
    Restart = 0,    // counters cleared, then a request
    Request = 1,    // ask for the next frame
    Waiting = 2,    // a request is out
    FrameReady = 3, // a complete frame waits to be decoded
    TimedOut = 4,   // the link's timer notification fired
};

// Where a settings transfer stands.
enum class TransferState {
    Idle = 0,
    PcModeSent = 1,        // "pcmode" sent
    Uploading = 2,         // "u" sent: the upload's bytes go to the transfer
    DownloadRequested = 3, // "d" sent
    DownloadSent = 4,      // the download's text sent
};

// The last thing that happened to a transfer (none before the first).
enum class TransferEvent {
    None = 0,
    Ended = 1,                // ended or failed (also: a display frame decoded in CONTINUOUS mode)
    Acknowledged = 2,         // PC mode acknowledged
    Ready = 3,                // the indicator reported "ready"
    DownloadAcknowledged = 4, // the download acknowledged
};

// The debug monitor's step in its poll cycle.
enum class DebugReplyState {
    Idle = 0,
    SendPoll = 1,
    Waiting = 2,
    LineArrived = 3, // a reply line ending in CR has arrived
    NoReply = 4,     // the link's timer ran out
};

} // namespace dalmet

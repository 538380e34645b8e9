#pragma once
// What the link does while the parameter editor is open, the same for the
// window's editor and a terminal command's transfer: the poll pauses and the
// ParameterTimer serves the transfer; when the editor closes the poll takes
// over again from its first step.

namespace dalmet {

class IndicatorLink;
class Timer;
namespace transfer {
class TransferExchange;
}

// The poll's interval while no editor is open.
constexpr int kLinkPollIntervalMs = 100;

struct EditorSteps {
    IndicatorLink& link;
    transfer::TransferExchange& exchange;
    Timer& pollTimer;
    Timer& parameterTimer;

    // An open tare entry would drop every byte meant for the editor: it goes.
    void editorOpening();
    void editorClosed();
};

} // namespace dalmet

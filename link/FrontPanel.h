#pragma once
// What the front panel shows, as plain data: the link logic changes it and
// the window paints it. Tests read it without any widget.
#include <QString>

namespace dalmet {

// The tare being typed on the keypad (the TareWt label): hidden (no entry),
// typing (visible and enabled), submitted with Enter (visible and disabled,
// until the next decoded frame takes it away).
enum class TareState { Hidden, Typing, Submitted };

struct TareEntry {
    QString text;
    TareState state = TareState::Hidden;

    bool visible() const { return state != TareState::Hidden; }
    bool enabled() const { return state != TareState::Submitted; }
    bool typing() const { return state == TareState::Typing; }
};

enum class Annunciator { Net, Lb, G, Kg, Oz };

struct FrontPanel {
    QString Weight;                                 // empty at start
    QString ConnectedText = QStringLiteral("Not Connected...");
    bool NetArrow = false;
    bool lbUnitsArrow = false;
    bool gUnitsArrow = false;
    bool kgUnitsArrow = false;
    bool ozUnitsArrow = false;
    bool CommandSentVisible = false;
    TareEntry TareWt;
};

// Texts the panel shows besides the weight.
inline const QString kBlankWeight = QStringLiteral("------");
inline const QString kErrorWeight = QStringLiteral("ERROR");
inline const QString kNotConnected = QStringLiteral("Not Connected.");

} // namespace dalmet

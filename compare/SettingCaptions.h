#pragma once
// Every setting of a parameter set as the parameter editor presents it: the
// page, the group on that page and the caption beside the control, the
// section and key the parameter file keeps it under, and the text the control
// shows for a value. The table runs in the editor's order: pages in tab
// order, and on each page the controls as the page shows them, top to bottom
// and left to right.
//
// Value texts:
//  - a list shows its item's text ("19200"); a stored index outside its list
//    shows the file's own value when the file is at hand ("7"), else "(none)";
//  - a check box shows "on" or "off"; the network option shows the caption
//    of the chosen button ("Field Bus", "Ethernet");
//  - a free text shows as typed; an empty one as "(empty)";
//  - a ticket field's Visible shows the grid's word ("YES", "PIECE", "CNT GR");
//    a stored value the grid cannot show follows in brackets ("NO (5)");
//    Top and Left show as numbers;
//  - a custom output's wrapper shows its list item, and for the User Defined
//    entry also the character box's caption and the code ("User Defined Char
//    [A] (65)"); its stream format shows as stored.
#include "customoutput/OutputControls.h"
#include "params/ParameterSet.h"

#include <QString>
#include <array>
#include <functional>
#include <vector>

namespace dalmet {

class IniFile;

// One side of a compare: the set, and the file it was read from when known
// (only to show stored values that the set cannot hold, such as an index
// outside its list).
class SettingSource {
public:
    explicit SettingSource(const ParameterSet& set, const IniFile* file = nullptr);

    const ParameterSet& set() const { return set_; }
    // The value the file stores under section and key, blanks around it
    // removed; empty when there is no file or no such key.
    QString stored(const QString& section, const QString& key) const;
    // The Custom Output page's controls for port 1 or 2, as a load shows them.
    const customoutput::OutputControls& output(int port) const { return outputs_[port == 2 ? 1 : 0]; }
    const QStringList& outputLines(int port) const { return port == 2 ? set_.TempCom2 : set_.TempCom1; }

private:
    const ParameterSet& set_;
    const IniFile* file_;
    std::array<customoutput::OutputControls, 2> outputs_;
};

struct SettingCaption {
    QString page;    // "Configuration"
    QString group;   // "Com1"; empty when the control is in no titled group
    QString caption; // "Baud"
    QString section; // "Configuration"
    QString key;     // "Com1 Baud"
    // What the control shows for the source's value.
    std::function<QString(const SettingSource&)> text;
};

// All settings, in the editor's order.
const std::vector<SettingCaption>& settingCaptions();

// The words used for values that have no text of their own.
extern const QString kNoSelectionText; // "(none)"
extern const QString kEmptyText;       // "(empty)"

} // namespace dalmet

#pragma once
// A fault of the simulated indicator's memory: after a download it keeps one
// named field of one record as a value of its own, not the one it was sent,
// as an indicator with a worn memory cell or a firmware that clamps a value
// would. The download is still acknowledged, so only reading the set back
// shows it.
#include <QByteArray>
#include <QString>
#include <functional>
#include <map>

namespace kx480 {

struct AlteredValue {
    QByteArray tag;   // "[CFG],"; empty: the fault is off
    int field = 0;    // 1 for the first field after the tag
    QByteArray value; // what the indicator keeps there instead

    bool active() const { return !tag.isEmpty(); }
    // "[CFG] field 19 kept as 4"
    QString describe() const;
};

// Parses "CFG 19 4" (also "[CFG] 19 4"; the tag in any letter case; the
// value as typed). Empty when it is good; otherwise why not.
QString parseAlteredValue(const QString& words, AlteredValue* out);

// Puts the altered value into the held records (tag -> text after the tag).
// A record the set does not hold, or a field it does not have, is left
// alone; log (may be empty) tells what was done.
void applyAlteredValue(std::map<QByteArray, QByteArray>& records, const AlteredValue& alter,
                       const std::function<void(const QString&)>& log);

} // namespace kx480

#pragma once
// Shows a ParameterSet in test failures as the file text it would save to,
// so a mismatch names the key instead of dumping bytes.
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <ostream>

namespace dalmet {

inline void PrintTo(const ParameterSet& s, std::ostream* os)
{
    IniFile ini;
    writeParameters(ini, s);
    *os << "\n" << ini.toBytes().replace("\r\n", "\n").constData();
}

} // namespace dalmet

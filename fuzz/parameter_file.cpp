// Fuzzes the parameter file reader with arbitrary file contents, then checks
// that a save is stable: writing what was read, reading that back and writing
// again gives the same bytes (and a set the writer took once it takes again).
#include "params/ParameterFile.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dalmet::IniFile ini;
    ini.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    dalmet::ParameterSet first;
    dalmet::readParameters(ini, first);
    // A set holding a value the file cannot take is refused and never saved.
    if (!dalmet::writeParameters(ini, first))
        return 0;
    const QByteArray once = ini.toBytes();

    dalmet::ParameterSet second;
    dalmet::readParameters(ini, second);
    if (!dalmet::writeParameters(ini, second) || ini.toBytes() != once)
        __builtin_trap();
    return 0;
}

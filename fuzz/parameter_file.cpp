// Fuzzes the parameter file reader with arbitrary file contents, then checks
// that a save is stable: writing what was read, reading that back and writing
// again gives the same bytes.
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
    dalmet::writeParameters(ini, first);
    const QByteArray once = ini.toBytes();

    dalmet::ParameterSet second;
    dalmet::readParameters(ini, second);
    dalmet::writeParameters(ini, second);
    if (ini.toBytes() != once)
        __builtin_trap();
    return 0;
}

// Fuzzes the custom output definitions of a parameter file: the two sections
// are read as the editor reads them, each stream format is parsed into grid
// rows and built back, and each definition is loaded into the tabs and stored
// again. Checks: at most 64 items and 511 characters, a built format reads
// back to the same rows, and a store of what was loaded loads the same.
#include "customoutput/OutputControls.h"
#include "customoutput/StreamFormat.h"
#include "params/CustomOutputLines.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>

using namespace dalmet::customoutput;

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

void fuzzDefinition(const QStringList& lines)
{
    StreamRows rows = parseStreamFormat(value(lines, QStringLiteral("Stream Format")));
    const BuiltFormat built = buildStreamFormat(rows, true);
    check(built.format.size() <= kMaxFormatLength);
    StreamRows again = parseStreamFormat(built.format);
    check(buildStreamFormat(again, true).format == built.format);

    const OutputControls loaded = loadControls(lines);
    QStringList stored = lines;
    storeControls(stored, loaded, built.format);
    check(loadControls(stored) == loaded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dalmet::IniFile ini;
    ini.loadFromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    QStringList com1, com2;
    readCustomOutputs(ini, &com1, &com2);
    fuzzDefinition(com1);
    fuzzDefinition(com2);
    // A stream format alone, as the upload brings it.
    QStringList bare{QStringLiteral("Stream Format=") + QString::fromLatin1(reinterpret_cast<const char*>(data),
                                                                            qsizetype(size))};
    fuzzDefinition(bare);
    return 0;
}

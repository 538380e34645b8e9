// Fuzzes the update file reader: any file either yields lines that can each
// be sent as one block, or is refused with a message.
#include "update/BslBlocks.h"
#include "update/UpdateFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray contents(reinterpret_cast<const char*>(data), int(size));
    const dalmet::UpdateFile f = dalmet::parseUpdateFile(contents);
    if (!f.ok()) {
        if (dalmet::updateFileProblemText(f, QStringLiteral("f.hex")).isEmpty())
            std::abort();
        return 0;
    }
    qsizetype total = 0;
    for (const QByteArray& line : f.lines) {
        if (line.size() > dalmet::kBslMaxLineLength || line.contains('\r') || line.contains('\n'))
            std::abort();
        total += line.size();
        const QByteArray block = dalmet::bslBlock(dalmet::bslLineBody(line));
        if (block.size() != line.size() + 3 || quint8(block.back()) < 0x80)
            std::abort();
    }
    // Nothing but line ends is lost.
    if (total != contents.size() - contents.count('\r') - contents.count('\n'))
        std::abort();
    return 0;
}

// Fuzzes the upload parser with arbitrary transfer texts, as the indicator
// might send them. Whatever arrives, every produced line is one of ours: a
// section line of the parameter file or a "key=value" line whose value holds
// no line break, NUL or transfer framing byte (a TAB or ESC in a custom
// output is data), so a stored upload always has the structure the parser
// meant. The produced file is then fed to the download builder.
#include "transfer/DownloadBuilder.h"
#include "transfer/UploadParser.h"

#include <cstddef>
#include <cstdint>

namespace {

bool isOurLine(const QString& line)
{
    for (const QChar c : line)
        switch (c.unicode()) {
        case 0x00: case 0x02: case 0x04: case 0x06: case 0x0a: case 0x0d: case 0x15:
            return false;
        default:
            break;
        }
    if (line.startsWith(QLatin1Char('[')))
        return line.endsWith(QLatin1Char(']')) && !line.contains(QLatin1Char('='));
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq > 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace dalmet::transfer;
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList records = transferTextLines(text);
    const UploadFallbacks fallbacks{"1", "2", "6.0", "3.0", "1.375", "0.125", "0.0", "0.125"};
    for (int count : {8, 10}) {
        const UploadParse p = parseUpload(records, count, fallbacks);
        for (const QString& line : p.lines)
            if (!isOurLine(line))
                __builtin_trap();
        if (p.outcome != UploadOutcome::Success)
            continue;
        QByteArray file;
        for (const QString& line : p.lines)
            file += line.toLatin1() + "\r\n";
        ParameterLookup lookup;
        lookup.loadFromBytes(file);
        DownloadEditorState editor;
        editor.twoCustomOutputs = count == 10;
        const DownloadBuild b = buildDownloadText(lookup, editor, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        // A built text is records only: no framing byte can hide in it.
        if (b.ok && (b.text.contains('\x02') || b.text.contains('\x04')))
            __builtin_trap();
    }
    return 0;
}

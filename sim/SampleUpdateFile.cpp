/*
 * Computes every record from its index, so equal counts give equal files; a count of zero leaves
 * only the end record.
 */
#include "sim/SampleUpdateFile.h"

namespace kx480 {

QByteArray sampleUpdateFile(int dataLines)
{
    QByteArray out;
    for (int i = 0; i < dataLines; ++i) {
        QByteArray data;
        for (int b = 0; b < 16; ++b)
            data += QByteArray::number((i * 7 + b * 13) & 0xFF, 16).rightJustified(2, '0').toUpper();
        out += ":10" + QByteArray::number((i * 16) & 0xFFFF, 16).rightJustified(4, '0').toUpper() + "00" + data
            + "5A\r\n";
    }
    return out + ":00000001FF\r\n";
}

} // namespace kx480

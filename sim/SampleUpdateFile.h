#pragma once
// A made-up firmware update file in the indicator's HEX line format, for the
// simulator's tests, demos and benchmarks: data records of 16 bytes, then the
// end-of-file record. Its content means nothing; its shape is what matters.
#include <QByteArray>

namespace kx480 {

QByteArray sampleUpdateFile(int dataLines);

} // namespace kx480

#pragma once
// The ASCII control bytes that frame the indicator's display stream, its PC
// mode records and its loader blocks: declared once, so every part of the
// line speaks of the same bytes.

namespace dalmet {

constexpr char kStx = 0x02;
constexpr char kEtx = 0x03;
constexpr char kEot = 0x04;
constexpr char kAck = 0x06;
constexpr char kNak = 0x15;
constexpr char kCr = 0x0D;
constexpr char kLf = 0x0A;

} // namespace dalmet

// Request frames of the register protocol, and the checksum both directions share.
//
// Request frame (n = data length, n + 10 bytes):
//
//   SOH  LEN  SEQ  CMD  data[n]  ENQ  BCC[4]  ETX
//   01h  n+24h                   05h          03h
//
//   LEN  = (n + 4) + 20h: the bytes LEN..ENQ, plus 20h
//   SEQ  = (counter mod 95) + 20h, 20h..7Eh
//   BCC  = 16-bit sum of LEN..ENQ, four characters 30h + nibble, high nibble first
//          ('0'..'9' then ':' ';' '<' '=' '>' '?')
//
// Reply frame (m = LEN - 30h data bytes):
//
//   SOH LEN SEQ CMD code... ';' data[m] EOT S0..S5 ENQ BCC[4] ETX
//
// Frames are byte arrays: a 00h anywhere in them is an ordinary byte.
#pragma once


#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qzlink {

inline constexpr uint8_t kSoh = 0x01;
inline constexpr uint8_t kEtx = 0x03;
inline constexpr uint8_t kEot = 0x04;
inline constexpr uint8_t kEnq = 0x05;
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kSyn = 0x16;
inline constexpr char kSeparator = ';';

// Longest request data text whose LEN still fits one byte (LEN FFh).
inline constexpr std::size_t kMaxRequestData = 219;
// Bytes a request frame adds around its data text.
inline constexpr std::size_t kFrameOverhead = 10;
// The largest request frame.
inline constexpr std::size_t kMaxRequestFrame = kMaxRequestData + kFrameOverhead;

// SEQ byte of a frame built with the given counter value: (counter mod 95) + 20h.
// The counter is the one byte that the link increases (mod 256) before each new frame.
uint8_t SeqByte(uint8_t counter);

// 16-bit arithmetic sum of the bytes (the checksum's S).
uint16_t FrameSum(std::string_view bytes);

// The four checksum characters of a sum, most significant nibble first.
std::array<char, 4> BccChars(uint16_t sum);

// The value of four received checksum characters: value * 16 + (c - 30h) over each,
// without a range check (as the reply reader accumulates it).
int32_t BccValue(std::string_view chars);

// True when a data text fits a request frame (at most kMaxRequestData bytes).
inline bool FitsRequestFrame(std::string_view data) { return data.size() <= kMaxRequestData; }

// The request frame for command `code` with data text `data`, built with the given
// (already increased) counter value. Returns an empty string when the data text does
// not fit (more than kMaxRequestData bytes): nothing may be sent then.
std::string BuildRequestFrame(uint8_t counter, uint8_t code, std::string_view data);

}  // namespace qzlink

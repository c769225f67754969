// An independent reading of reply frames for the simulator's tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulator.h"

namespace simtest {

// Everything the pieces of an answer carry, in order.
inline std::string Joined(const std::vector<sim::Piece>& pieces) {
  std::string out;
  for (const sim::Piece& p : pieces) out += p.bytes;
  return out;
}

struct ParsedReply {
  uint8_t seq = 0;
  uint8_t cmd = 0;
  std::string code;
  std::string data;
  std::array<uint8_t, 6> status{};
  uint16_t sum = 0;       // recomputed over LEN..ENQ
  uint16_t received = 0;  // from the four BCC characters
  bool checksumOk() const { return sum == received; }
};

// Reads one whole reply frame; nothing when its layout is wrong.
inline std::optional<ParsedReply> ParseReplyFrame(std::string_view f) {
  auto at = [&](size_t i) { return static_cast<uint8_t>(f[i]); };
  if (f.size() < 21 || at(0) != 0x01 || at(f.size() - 1) != 0x03) return std::nullopt;
  ParsedReply r;
  const size_t m = at(1) - 0x30u;
  r.seq = at(2);
  r.cmd = at(3);
  const size_t semi = f.find(';', 4);
  if (semi == std::string_view::npos) return std::nullopt;
  r.code = std::string(f.substr(4, semi - 4));
  size_t pos = semi + 1;
  if (pos + m + 13 != f.size()) return std::nullopt;
  r.data = std::string(f.substr(pos, m));
  pos += m;
  if (at(pos) != 0x04 || at(pos + 7) != 0x05) return std::nullopt;
  for (size_t i = 0; i < 6; ++i) r.status[i] = at(pos + 1 + i);
  for (size_t i = 1; i <= pos + 7; ++i) r.sum = static_cast<uint16_t>(r.sum + at(i));
  for (size_t i = pos + 8; i < pos + 12; ++i) r.received = static_cast<uint16_t>(r.received * 16 + (at(i) - 0x30));
  return r;
}

inline std::string Bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out += static_cast<char>(b);
  return out;
}

}  // namespace simtest

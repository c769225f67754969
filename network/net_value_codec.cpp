/*
 * Converts addresses and 16-bit numbers in both directions between decimal text and fixed-width
 * hex text. Each conversion goes through small helpers that return nothing on the first bad
 * character, and the public functions turn that into false. The result is built in a local string
 * or written only after every check, so the caller's string is unchanged on failure. Addresses
 * keep their byte order, while 16-bit numbers are written low byte first.
 */
#include "network/net_value_codec.h"

#include <cstdint>
#include <optional>

namespace network {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// A non-empty run of decimal digits whose value is at most `max`.
std::optional<uint32_t> DecimalUpTo(std::string_view text, uint32_t max) {
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    // Checking after each digit also prevents overflow: with a limit of 65535 the value never
    // passes 655359, however long the text is.
    if (value > max) return std::nullopt;
  }
  return value;
}

// The value of an upper-case hex digit; -1 for anything else.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte at `pos` of a field written as two hex digits, high half first.
std::optional<uint8_t> HexByte(std::string_view field, size_t pos) {
  // Covers a missing byte as well as one cut in half.
  if (field.size() < pos + 2) return std::nullopt;
  const int high = HexValue(field[pos]);
  const int low = HexValue(field[pos + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<uint8_t>(high * 16 + low);
}

void AppendHexByte(std::string& out, uint8_t byte) {
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

}  // namespace

bool AddressToHex(std::string_view text, std::string& result) {
  std::string out;
  size_t start = 0;
  for (int part = 0; part < 4; ++part) {
    const size_t dot = text.find('.', start);
    // The first three parts must end in a dot and the fourth must not contain one, so "1.2.3" and
    // "1.2.3.4.5" are both refused.
    if ((part < 3) == (dot == std::string_view::npos)) return false;
    const size_t end = part < 3 ? dot : text.size();
    const std::optional<uint32_t> value = DecimalUpTo(text.substr(start, end - start), 255);
    if (!value) return false;
    AppendHexByte(out, static_cast<uint8_t>(*value));
    start = end + 1;
  }
  result = std::move(out);
  return true;
}

bool Word16ToHex(std::string_view text, std::string& result) {
  const std::optional<uint32_t> value = DecimalUpTo(text, 0xFFFF);
  if (!value) return false;
  std::string out;
  // 8080 is 1F90 in hex and is written as "901F".
  AppendHexByte(out, static_cast<uint8_t>(*value & 0xFF));
  AppendHexByte(out, static_cast<uint8_t>(*value >> 8));
  result = std::move(out);
  return true;
}

bool HexToAddress(std::string_view field, std::string& result) {
  std::string out;
  for (size_t k = 0; k < 4; ++k) {
    const std::optional<uint8_t> byte = HexByte(field, 2 * k);
    if (!byte) return false;
    if (k > 0) out += '.';
    out += std::to_string(*byte);
  }
  result = std::move(out);
  return true;
}

bool HexToWord16(std::string_view field, std::string& result) {
  const std::optional<uint8_t> low = HexByte(field, 0);
  const std::optional<uint8_t> high = HexByte(field, 2);
  if (!low || !high) return false;
  // "901F" gives 144 + 256 * 31 = 8080.
  result = std::to_string(*low + 256 * *high);
  return true;
}

}  // namespace network

/*
 * Builds a request frame in wire order and converts the 16-bit checksum to and from its four
 * characters. BuildRequestFrame sums the bytes it has already appended, so the checksum can be
 * added only after ENQ.
 */
#include "link/frame.h"

namespace qzlink {

uint8_t SeqByte(uint8_t counter) { return static_cast<uint8_t>(counter % 95 + 0x20); }

uint16_t FrameSum(std::string_view bytes) {
  uint16_t sum = 0;
  for (char c : bytes) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  return sum;
}

std::array<char, 4> BccChars(uint16_t sum) {
  std::array<char, 4> chars{};
  for (int i = 0; i < 4; ++i) {
    const int shift = 12 - 4 * i;
    // Sum 01AFh has the nibbles 0, 1, Ah, Fh and becomes "01:?".
    chars[i] = static_cast<char>(0x30 + ((sum >> shift) & 0x0F));
  }
  return chars;
}

int32_t BccValue(std::string_view chars) {
  int32_t value = 0;
  for (char c : chars) value = value * 16 + (static_cast<uint8_t>(c) - 0x30);
  return value;
}

std::string BuildRequestFrame(uint8_t counter, uint8_t code, std::string_view data) {
  if (!FitsRequestFrame(data)) return {};
  std::string frame;
  frame.reserve(data.size() + kFrameOverhead);
  frame.push_back(static_cast<char>(kSoh));
  // The longest data text, 219 bytes, gives 219 + 4 + 32 = 255, the last value one byte holds.
  frame.push_back(static_cast<char>(data.size() + 4 + 0x20));
  frame.push_back(static_cast<char>(SeqByte(counter)));
  frame.push_back(static_cast<char>(code));
  frame.append(data);
  frame.push_back(static_cast<char>(kEnq));
  // substr(1) keeps SOH out of the sum.
  const std::array<char, 4> bcc = BccChars(FrameSum(std::string_view(frame).substr(1)));
  frame.append(bcc.data(), bcc.size());
  frame.push_back(static_cast<char>(kEtx));
  return frame;
}

}  // namespace qzlink

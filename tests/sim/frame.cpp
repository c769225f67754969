// The simulator's own frame codec.
#include "sim/simulator.h"

namespace sim {

// Turns each four-bit group, highest first, into one character from 30h to 3Fh. A sum of 1A2Fh
// gives 31h 3Ah 32h 3Fh, that is "1:2?".
std::string BccChars(uint16_t sum) {
  std::string out(4, '0');
  for (int i = 0; i < 4; ++i) {
    out[i] = static_cast<char>(0x30 + ((sum >> (12 - 4 * i)) & 0x0F));
  }
  return out;
}

// Expects a complete frame, whose last five bytes are the checksum and ETX. The sum wraps at
// 65536, and input shorter than five bytes gives 0.
uint16_t FrameSum(std::string_view frame) {
  // From LEN (after SOH) through the ENQ that precedes the four checksum characters.
  uint16_t sum = 0;
  const size_t end = frame.size() >= 5 ? frame.size() - 5 : 0;
  for (size_t i = 1; i < end; ++i) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(frame[i]));
  return sum;
}

// Expects a frame that already ends in ENQ. Here everything after SOH is summed, the same range
// FrameSum covers once the five closing bytes are on.
static std::string Close(std::string frame) {
  uint16_t sum = 0;
  for (size_t i = 1; i < frame.size(); ++i) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(frame[i]));
  frame += BccChars(sum);
  frame += static_cast<char>(ETX);
  return frame;
}

std::string BuildRequest(uint8_t seqByte, uint8_t cmd, std::string_view data) {
  std::string frame;
  frame += static_cast<char>(SOH);
  // LEN is 20h plus the count of bytes from LEN through ENQ, four of them besides the data: 5 data
  // bytes give 29h. The data must not exceed 219 bytes, or the byte wraps.
  frame += static_cast<char>(static_cast<uint8_t>(data.size() + 0x24));
  frame += static_cast<char>(seqByte);
  frame += static_cast<char>(cmd);
  frame.append(data);
  frame += static_cast<char>(ENQ);
  return Close(std::move(frame));
}

std::string BuildReply(uint8_t seq, uint8_t cmd, const Reply& reply) {
  // LEN is one byte: a reply carries at most FFh - 30h data bytes, the rest is dropped.
  const std::string_view data = std::string_view(reply.data).substr(0, kMaxReplyData);
  std::string frame;
  frame += static_cast<char>(SOH);
  frame += static_cast<char>(static_cast<uint8_t>(data.size() + 0x30));
  frame += static_cast<char>(seq);
  frame += static_cast<char>(cmd);
  frame += reply.code;
  frame += ';';
  frame += data;
  frame += static_cast<char>(EOT);
  for (uint8_t s : reply.status) frame += static_cast<char>(s);
  frame += static_cast<char>(ENQ);
  return Close(std::move(frame));
}

// A semicolon ends a field rather than parting two: "a;b;" gives two fields, "a;;b" gives three
// with an empty middle one, and empty data gives none.
std::vector<std::string> SplitFields(std::string_view data) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find(';', start);
    if (end == std::string_view::npos) end = data.size();
    fields.emplace_back(data.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace sim

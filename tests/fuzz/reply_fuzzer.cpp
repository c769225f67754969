// libFuzzer entry. The input's first byte picks the command code (its low bit the USB
// caption), the rest is the byte stream the register sent: it runs through the reply
// reader, the parser, the result-code message and the log's reply masking. The same
// input also goes out as a request: counter and code from its first two bytes, the rest
// as the data text, through the frame builder (checked against its own layout) and the
// log's request masking. Run with -max_len=65536.
#include "link/error_text.h"
#include "link/frame.h"
#include "link/log_mask.h"
#include "link/reply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class InputSource : public qzlink::Transport {
 public:
  InputSource(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  qzlink::TransferOutcome Transfer(std::string_view) override { return qzlink::TransferOutcome::ReadReply; }
  bool FetchByte(uint8_t* byte) override {
    if (at_ >= size_) return false;
    *byte = data_[at_++];
    return true;
  }
  bool DeviceError() override { return size_ % 2 == 1; }

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

qzlink::ReplyReader reader;  // kept across inputs, as the program keeps it across attempts
qzlink::TReply record;

void Check(bool ok) {
  if (!ok) std::abort();
}

void ReadReply(const uint8_t* data, std::size_t size) {
  const int command = data[0];
  InputSource source(data + 1, size - 1);
  reader.PrepareAttempt();
  for (int empty = 0; empty < 3 && !reader.LinkReady;) {
    bool delivered = false;
    while (!reader.FrameEnded && qzlink::ReadReplyByte(reader, record, source, command & 1) == 1) delivered = true;
    empty = delivered ? 0 : empty + 1;
  }
  reader.FrameEnded = false;
  qzlink::ParseReply(reader, record, command, "0000;");
  const std::string masked = qzlink::MaskReplyBytes(command, "0000;", record.ReceivedFrame, reader.ReceivedField);
  Check(masked.size() == record.ReceivedFrame.size());
  reader.FinishAttempt();
  Check(record.ErrorCode.size() <= qzlink::kMaxResultCode);
  Check(record.ReceivedFrame.size() <= qzlink::kMaxReceived);
  std::string message;
  qzlink::ErrorText(message, record);
}

void BuildRequest(const uint8_t* data, std::size_t size) {
  if (size < 2) return;
  const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string frame = qzlink::BuildRequestFrame(data[0], data[1], text);
  const std::string masked = qzlink::MaskRequestData(data[1], text);
  Check(masked.size() == text.size());
  if (!qzlink::FitsRequestFrame(text)) {
    Check(frame.empty());
    return;
  }
  const std::size_t n = text.size();
  Check(frame.size() == n + qzlink::kFrameOverhead);
  Check(static_cast<uint8_t>(frame[0]) == qzlink::kSoh && static_cast<uint8_t>(frame[n + 9]) == qzlink::kEtx);
  Check(static_cast<uint8_t>(frame[1]) == n + 0x24);
  Check(static_cast<uint8_t>(frame[2]) == qzlink::SeqByte(data[0]));
  Check(static_cast<uint8_t>(frame[4 + n]) == qzlink::kEnq);
  Check(std::string_view(frame).substr(4, n) == text);
  const uint16_t sum = qzlink::FrameSum(std::string_view(frame).substr(1, n + 4));
  Check(qzlink::BccValue(std::string_view(frame).substr(5 + n, 4)) == sum);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  ReadReply(data, size);
  BuildRequest(data, size);
  return 0;
}

// libFuzzer entry: the input's first byte picks the command code, the rest is the byte
// stream the register sent; it runs through the reply reader, the parser and the
// result-code message.
#include "link/error_text.h"
#include "link/frame.h"
#include "link/reply.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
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
  reader.FinishAttempt();
  std::string message;
  qzlink::ErrorText(message, record);
  return 0;
}

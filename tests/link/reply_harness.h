// A byte source in memory and one reading attempt run the way the exchange runs it,
// for feeding captured byte strings through the reply reader.
#pragma once

#include "link/frame.h"
#include "link/reply.h"
#include "link/transport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace linktest {

// Delivers its bytes in order; a gap is one empty read.
class MemorySource : public qzlink::Transport {
 public:
  MemorySource() = default;
  explicit MemorySource(std::string_view bytes) { Add(bytes); }

  void Add(std::string_view bytes) {
    for (char c : bytes) items_.emplace_back(static_cast<uint8_t>(c));
  }
  void Gap() { items_.emplace_back(std::nullopt); }

  qzlink::TransferOutcome Transfer(std::string_view) override { return qzlink::TransferOutcome::ReadReply; }
  bool FetchByte(uint8_t* byte) override {
    if (next_ >= items_.size()) return false;
    const std::optional<uint8_t> item = items_[next_++];
    if (!item) return false;
    *byte = *item;
    return true;
  }
  void OnFrameEnd() override { ++frameEnds; }
  bool DeviceError() override { return deviceError; }

  bool deviceError = false;
  int frameEnds = 0;

 private:
  std::vector<std::optional<uint8_t>> items_;
  std::size_t next_ = 0;
};

// The reader and record the link would own, with one attempt at a time.
struct ReplyBench {
  qzlink::ReplyReader reader;
  qzlink::TReply record;
  bool usbCaption = false;

  // One attempt: prepare, read until the reply is complete or the source stays
  // empty, parse. Returns the field count.
  int Attempt(qzlink::Transport& source, int command, std::string_view request = "") {
    reader.PrepareAttempt();
    record.Command = command;
    int emptyPasses = 0;
    while (emptyPasses < 50) {
      bool delivered = false;
      while (!reader.FrameEnded && qzlink::ReadReplyByte(reader, record, source, usbCaption) == 1) delivered = true;
      if (reader.LinkReady) break;
      emptyPasses = delivered ? 0 : emptyPasses + 1;
    }
    reader.FrameEnded = false;
    source.ResetRead();
    const int count = qzlink::ParseReply(reader, record, command, request);
    reader.FinishAttempt();
    return count;
  }

  int Attempt(std::string_view bytes, int command, std::string_view request = "") {
    MemorySource source(bytes);
    return Attempt(source, command, request);
  }
};

inline std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace linktest

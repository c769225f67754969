// Frame building, and reading plus parsing a typical reply.
#include "link/frame.h"
#include "link/reply.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_BuildRequestFrame(benchmark::State& state) {
  const std::string data(static_cast<std::size_t>(state.range(0)), '7');
  uint8_t counter = 0;
  for (auto _ : state) {
    // The counter is raised before use and wraps from 255 to 0, so successive frames differ and no
    // frame can be reused from the pass before.
    std::string frame = qzlink::BuildRequestFrame(++counter, 0x20, data);
    benchmark::DoNotOptimize(frame);
  }
  // Ten bytes around the data are counted with each frame, so the argument 219 counts as 229
  // bytes.
  state.SetBytesProcessed(state.iterations() * (state.range(0) + 10));
}
BENCHMARK(BM_BuildRequestFrame)->Arg(0)->Arg(17)->Arg(219);

// A whole reply in memory, delivered byte by byte.
class ReplyBytes : public qzlink::Transport {
 public:
  explicit ReplyBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  qzlink::TransferOutcome Transfer(std::string_view) override { return qzlink::TransferOutcome::ReadReply; }
  bool FetchByte(uint8_t* byte) override {
    if (at_ >= bytes_.size()) return false;
    *byte = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  // Rewinding lets one stored reply serve every pass without a copy inside the timed loop.
  void ResetRead() override { at_ = 0; }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t at_ = 0;
};

// The reply to a diagnostic-information request: ten fields, status bytes set.
std::string TypicalReply() {
  // These 36 bytes make the length byte 0x30 + 36 = 0x54, which is 0x20 plus the 52 bytes of the
  // finished body.
  const std::string data = "BXR-30;0802;1;1;5;0;12345678;4;6;10;";
  std::string body;
  body += static_cast<char>(0x30 + data.size());
  body += '\x21';
  body += '\x80';
  body += "0000;";
  body += data;
  body += '\x04';
  body += std::string("\x80\x81\x80\x80\x91\x90", 6);
  body += '\x05';
  // The sum runs from the length byte through the 05h, so the body has to be complete here; the
  // leading 01h stays outside it.
  const std::array<char, 4> bcc = qzlink::BccChars(qzlink::FrameSum(body));
  return "\x01" + body + std::string(bcc.data(), 4) + "\x03";
}

void BM_ReadAndParseReply(benchmark::State& state) {
  ReplyBytes source(TypicalReply());
  qzlink::ReplyReader reader;
  qzlink::TReply record;
  for (auto _ : state) {
    reader.PrepareAttempt();
    while (!reader.FrameEnded && qzlink::ReadReplyByte(reader, record, source, false) == 1) {
    }
    reader.FrameEnded = false;
    // Without this the next pass would find the source used up and read nothing.
    source.ResetRead();
    benchmark::DoNotOptimize(qzlink::ParseReply(reader, record, 0x80, "0000;"));
    reader.FinishAttempt();
  }
  // The record is reused, so this judges the last pass only.
  if (record.Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum) || record.FieldCount != 10) state.SkipWithError("the reply did not parse");
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_ReadAndParseReply);

}  // namespace

BENCHMARK_MAIN();

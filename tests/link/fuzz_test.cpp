// Arbitrary byte streams through the reader, the parser and the message lookup: nothing
// may crash or reach past a buffer (the sanitizers watch), and the record's limits hold.
#include "link/error_text.h"
#include "link/frame.h"
#include "link/reply.h"

#include <gtest/gtest.h>

#include <random>

#include "reply_harness.h"
#include "sim/simulator.h"

namespace {

using linktest::MemorySource;
using linktest::ReplyBench;

class StreamMaker {
 public:
  explicit StreamMaker(uint32_t seed) : rng_(seed) {}

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string RandomBytes(int maxLength) {
    std::string out(static_cast<std::size_t>(Below(maxLength + 1)), '\0');
    for (char& c : out) c = static_cast<char>(PickByte());
    return out;
  }

  // A reply frame, then maybe damaged.
  std::string Frame() {
    sim::Reply r;
    r.code = RandomBytes(Below(4) == 0 ? 30 : 4);
    r.data = RandomBytes(207);
    for (uint8_t& s : r.status) s = static_cast<uint8_t>(Below(256));
    std::string frame = sim::BuildReply(static_cast<uint8_t>(Below(256)), static_cast<uint8_t>(Below(256)), r);
    const int damage = Below(4);
    for (int i = 0; i < damage && !frame.empty(); ++i) {
      const std::size_t at = static_cast<std::size_t>(Below(static_cast<int>(frame.size())));
      switch (Below(3)) {
        case 0: frame[at] = static_cast<char>(PickByte()); break;
        case 1: frame.erase(at, 1); break;
        default: frame.insert(at, 1, static_cast<char>(PickByte())); break;
      }
    }
    return frame;
  }

  std::string Stream() {
    std::string out;
    const int pieces = 1 + Below(4);
    for (int i = 0; i < pieces; ++i) out += Below(2) == 0 ? Frame() : RandomBytes(80);
    return out;
  }

 private:
  // Control bytes come up often enough to steer the machine everywhere.
  uint8_t PickByte() {
    static constexpr uint8_t kControl[] = {0x01, 0x03, 0x04, 0x05, 0x15, 0x16, ';', '0', 0x00};
    if (Below(4) == 0) return kControl[Below(static_cast<int>(sizeof kControl))];
    return static_cast<uint8_t>(Below(256));
  }

  std::mt19937 rng_;
};

void ExpectRecordWithinLimits(const qzlink::TReply& r) {
  ASSERT_LE(r.ErrorCode.size(), qzlink::kMaxResultCode);
  ASSERT_LE(r.ReceivedFrame.size(), qzlink::kMaxReceived);
  ASSERT_GE(r.FieldCount, 0);
  ASSERT_LE(r.FieldCount, static_cast<int>(qzlink::kMaxFields));
  for (std::size_t k = static_cast<std::size_t>(r.FieldCount); k < r.Fields.size(); ++k) {
    ASSERT_TRUE(r.Fields[k].empty());
  }
  const uint32_t faults = r.Status & (qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum);
  // One fault, or a NAK that also reads as a time-out.
  ASSERT_TRUE(faults == 0 || (faults & (faults - 1)) == 0 || faults == (qzlink::StatusNak | qzlink::StatusTimeout))
      << std::hex << r.Status;
  if (faults != 0) {
    ASSERT_EQ(r.Status & 0x00FFFFFFu, 0u);
  }
  ASSERT_EQ(r.Status & 0xE0000000u, 0u);
}

TEST(ReplyFuzz, RandomStreamsKeepTheRecordWithinLimits) {
  for (uint32_t seed : {1u, 20240601u, 0xC0FFEEu}) {
    StreamMaker maker(seed);
    ReplyBench bench;  // one reader across many attempts, as in the program
    for (int input = 0; input < 3000; ++input) {
      MemorySource source;
      source.deviceError = maker.Below(8) == 0;
      bench.usbCaption = maker.Below(8) == 0;
      const std::string stream = maker.Stream();
      std::size_t at = 0;
      while (at < stream.size()) {  // delivered in pieces with empty reads between
        const std::size_t piece = 1 + static_cast<std::size_t>(maker.Below(64));
        source.Add(std::string_view(stream).substr(at, piece));
        source.Gap();
        at += piece;
      }
      const int command = maker.Below(300) - 20;
      const int count = bench.Attempt(source, command, maker.RandomBytes(40));
      ASSERT_EQ(count, bench.record.FieldCount);
      ExpectRecordWithinLimits(bench.record);
      std::string message;
      qzlink::ErrorText(message, bench.record);
    }
  }
}

TEST(ReplyFuzz, DamagedFramesNeverReadAsGood) {
  StreamMaker maker(77);
  for (int input = 0; input < 3000; ++input) {
    sim::Reply r;
    r.data = "12;34;";
    const std::string good = sim::BuildReply(0x21, 0x21, r);
    std::string bad = good;
    // Change one byte covered by the checksum (past SOH, before ETX) to a byte that
    // keeps the frame's shape; the sum then differs.
    const std::size_t at = 1 + static_cast<std::size_t>(maker.Below(static_cast<int>(good.size()) - 2));
    const char replacement = static_cast<char>(0x40 + maker.Below(0x30));
    if (bad[at] == replacement) continue;
    bad[at] = replacement;
    ReplyBench bench;
    bench.Attempt(good, 0x21);
    bench.Attempt(bad, 0x21);
    EXPECT_TRUE(bench.record.Status & (qzlink::StatusTimeout | qzlink::StatusBadChecksum)) << input << " at " << at;
  }
}

}  // namespace

/*
 * Checks how faults queued on a simulated register change its answers, from silence and NAK to
 * broken, delayed or oddly filled replies. A test fills in a sim::Fault, queues it with AddFault,
 * feeds a request and compares the pieces with GoodReply, the answer of an untouched register.
 * Faults are used up in the order they were added, each for its count of requests, after which
 * normal answers return.
 */
#include <gtest/gtest.h>

#include <functional>

#include "reply_check.h"
#include "sim/simulator.h"

using simtest::Bytes;
using simtest::Joined;
using simtest::ParseReplyFrame;

namespace {

// The reply the register gives to command 80h when nothing is wrong.
std::string GoodReply() {
  // Command 80h gives the same bytes from any freshly made register, so whole replies can be
  // compared; 21h would not do, as its data follows the clock.
  sim::Register reg;
  return Joined(reg.Feed(sim::BuildRequest(0x21, 0x80, "pw;")));
}

TEST(SimFaults, EachKindShapesTheAnswer) {
  const std::string good = GoodReply();
  ASSERT_TRUE(ParseReplyFrame(good));
  using Check = std::function<void(const std::vector<sim::Piece>&)>;
  // Each row brings its own check, since the faults differ in the number, bytes and delays of the
  // pieces and not just in one value.
  struct Case { const char* name; sim::Fault fault; Check check; };
  sim::Fault syn{sim::Fault::SynBefore};
  syn.synCount = 4;
  syn.pieceDelayMs = 15;
  sim::Fault cut{sim::Fault::CutShort};
  cut.cutAt = 12;
  sim::Fault pieces{sim::Fault::Pieces};
  pieces.pieces = 3;
  pieces.pieceDelayMs = 7;
  sim::Fault raw{sim::Fault::Raw};
  raw.raw = Bytes({0x03});
  const Case cases[] = {
      {"silence", {sim::Fault::Silence}, [](auto& out) { EXPECT_TRUE(out.empty()); }},
      {"nak", {sim::Fault::Nak}, [](auto& out) { EXPECT_EQ(Joined(out), Bytes({sim::NAK})); }},
      {"syn before", syn,
       [&](auto& out) {
         // Four SYN pieces and then the whole reply make five. The first goes at once and each
         // later one, the reply included, waits 15 ms.
         ASSERT_EQ(out.size(), 5u);
         for (size_t i = 0; i < 4; ++i) EXPECT_EQ(out[i].bytes, Bytes({sim::SYN}));
         EXPECT_EQ(out[0].delayMs, 0);
         for (size_t i = 1; i < 5; ++i) EXPECT_EQ(out[i].delayMs, 15);
         EXPECT_EQ(out[4].bytes, good);
       }},
      {"cut short", cut, [&](auto& out) { EXPECT_EQ(Joined(out), good.substr(0, 12)); }},
      {"bad checksum",
       {sim::Fault::BadChecksum},
       [&](auto& out) {
         const std::string bytes = Joined(out);
         ASSERT_EQ(bytes.size(), good.size());
         auto parsed = ParseReplyFrame(bytes);
         ASSERT_TRUE(parsed);
         EXPECT_FALSE(parsed->checksumOk());
         // The four checksum characters stand just before the closing ETX, at size - 5 to size -
         // 2. They must stay within 30h to 3Fh, so that the frame still parses and only the sum is
         // wrong.
         for (size_t i = bytes.size() - 5; i + 1 < bytes.size(); ++i) {
           EXPECT_GE(static_cast<uint8_t>(bytes[i]), 0x30);
           EXPECT_LE(static_cast<uint8_t>(bytes[i]), 0x3F);
         }
       }},
      {"pieces", pieces,
       [&](auto& out) {
         ASSERT_EQ(out.size(), 3u);
         EXPECT_EQ(Joined(out), good);
         EXPECT_EQ(out[0].delayMs, 0);
         EXPECT_EQ(out[1].delayMs, 7);
         EXPECT_EQ(out[2].delayMs, 7);
         for (const auto& p : out) EXPECT_FALSE(p.bytes.empty());
       }},
      {"raw", raw, [](auto& out) { EXPECT_EQ(Joined(out), Bytes({sim::ETX})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Register reg;
    reg.AddFault(c.fault);
    c.check(reg.Feed(sim::BuildRequest(0x21, 0x80, "pw;")));
    // The request counts as received even when the fault leaves it unanswered.
    EXPECT_EQ(reg.RequestCount(), 1u);
    // No row sets a count, so one request uses the fault up and the second gets the good reply.
    EXPECT_EQ(Joined(reg.Feed(sim::BuildRequest(0x21, 0x80, "pw;"))), good) << "fault outlived its count";
  }
}

TEST(SimFaults, CountAndOrder) {
  const std::string good = GoodReply();
  const std::string request = sim::BuildRequest(0x21, 0x80, "pw;");
  sim::Register reg;
  sim::Fault silence{sim::Fault::Silence};
  // Two requests meet silence, the third meets the NAK queued behind it, and the fourth finds the
  // queue empty.
  silence.count = 2;
  reg.AddFault(silence);
  reg.AddFault({sim::Fault::Nak});
  EXPECT_EQ(Joined(reg.Feed(request)), "");
  EXPECT_EQ(Joined(reg.Feed(request)), "");
  EXPECT_EQ(Joined(reg.Feed(request)), Bytes({sim::NAK}));
  EXPECT_EQ(Joined(reg.Feed(request)), good);

  sim::Fault forever{sim::Fault::Nak};
  // A count of -1 does not run out; the fault stays until ClearFaults removes it.
  forever.count = -1;
  reg.AddFault(forever);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Joined(reg.Feed(request)), Bytes({sim::NAK}));
  reg.ClearFaults();
  EXPECT_EQ(Joined(reg.Feed(request)), good);
}

// Hostile fields and result codes come in sound frames: only their content is wrong.
TEST(SimFaults, HostileFieldsAndCodesKeepTheFrameSound) {
  const std::string twenty(20, '9');
  struct Case {
    const char* name;
    sim::Fault fault;
    const char* code;
    std::vector<std::string> fields;
  };
  sim::Fault digits{sim::Fault::Fields};
  // With no fieldCount given, the reply keeps the command's own eleven fields and only their texts
  // change.
  digits.field = twenty;
  sim::Fault empty{sim::Fault::Fields};
  empty.fieldCount = 150;
  sim::Fault control{sim::Fault::Fields};
  // The text holds bytes that also mark parts of a frame, such as ETX, EOT and ENQ, so a reader
  // that searches for them instead of using the length byte would cut the reply short. Twelve
  // fields of 10 bytes and a semicolon take 132 bytes.
  control.field = Bytes({0x00, 0x01, 0x03, 0x04, 0x05, 0x0D, 0x0A, 0x15, 0x16, 0x7F});
  control.fieldCount = 12;
  sim::Fault refused{sim::Fault::Code};
  refused.code = "0101";
  // 80h answers eleven fields; eleven twenty-digit ones do not fit a frame, so the
  // first two keep their texts.
  std::vector<std::string> digitFields{"Velkor KT-V57", "1.0"};
  // Eleven fields of 21 bytes would take 231. Keeping "Velkor KT-V57;" (14) and "1.0;" (4) leaves
  // nine of 21, and 18 + 189 = 207 just fits.
  digitFields.resize(11, twenty);
  const Case cases[] = {
      {"twenty digits", digits, "0000", digitFields},
      {"150 empty fields", empty, "0000", std::vector<std::string>(150)},
      {"control bytes", control, "0000", std::vector<std::string>(12, control.field)},
      {"refused", refused, "0101", sim::SplitFields(ParseReplyFrame(GoodReply())->data)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Register reg;
    reg.AddFault(c.fault);
    const auto parsed = ParseReplyFrame(Joined(reg.Feed(sim::BuildRequest(0x21, 0x80, "pw;"))));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->checksumOk());
    EXPECT_EQ(parsed->code, c.code);
    EXPECT_LE(parsed->data.size(), sim::kMaxReplyData);
    std::string expected;
    // A semicolon ends each field rather than parting two, so 150 empty fields are 150 semicolons.
    for (const std::string& f : c.fields) expected += f + ";";
    EXPECT_EQ(parsed->data, expected);
  }
}

TEST(SimFaults, PiecesNeverExceedTheReply) {
  sim::Register reg;
  sim::Fault many{sim::Fault::Pieces};
  // A reply has 22 bytes around at most 207 of data, 229 in all, so 1000 pieces cannot be had. The
  // split must stop at one byte each, with no empty pieces.
  many.pieces = 1000;
  reg.AddFault(many);
  const std::vector<sim::Piece> out = reg.Feed(sim::BuildRequest(0x21, 0x21, "pw;"));
  auto parsed = ParseReplyFrame(Joined(out));
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->checksumOk());
  for (const auto& p : out) EXPECT_EQ(p.bytes.size(), 1u);
}

}  // namespace

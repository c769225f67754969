/*
 * Tests the simulated register itself: how it finds frames in a byte stream, checks and records
 * them, picks a handler and answers. Bytes go in through Feed, which returns the pieces to send
 * back, and Requests shows what was received, refused frames included. On puts a test's own
 * handler in place of a command's answer, and WaitForRequests lets one thread wait until another
 * has fed enough requests.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>
#include <thread>

#include "reply_check.h"
#include "sim/simulator.h"

using simtest::Bytes;
using simtest::Joined;
using simtest::ParseReplyFrame;

namespace {

// Sends one command and reads its reply, which must be a whole frame with a good checksum.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data, uint8_t seq = 0x21) {
  // The sequence byte can be chosen because a reply must repeat the one of its request; most
  // callers leave it at 21h.
  auto parsed = ParseReplyFrame(Joined(reg.Feed(sim::BuildRequest(seq, cmd, data))));
  EXPECT_TRUE(parsed);
  if (!parsed) return {};
  EXPECT_TRUE(parsed->checksumOk());
  return *parsed;
}

bool AllDigits(const std::string& s) {
  // The test for an empty text is needed, since find_first_not_of finds nothing there either and
  // would pass it as digits.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

TEST(SimRegister, AnswersReadDateTimeWithAnIndependentlyCheckedReply) {
  sim::Register reg;
  const std::vector<sim::Piece> pieces =
      reg.Feed(Bytes({0x01, 0x24, 0x21, 0x21, 0x05, 0x30, 0x30, 0x36, 0x3B, 0x03}));
  ASSERT_EQ(pieces.size(), 1u);
  const std::string& f = pieces[0].bytes;
  // Guards the index sums below, which count back from the end of the frame.
  ASSERT_GE(f.size(), 21u);
  uint16_t sum = 0;
  // Adds up the bytes from the length byte through ENQ by hand, leaving out SOH, the four checksum
  // characters and ETX, so that an error in the simulator's own checksum functions cannot hide
  // itself.
  for (size_t i = 1; i + 5 < f.size(); ++i) sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(f[i]));
  uint16_t bcc = 0;
  // Each character holds one hex digit above 30h, the highest first: 30h 35h 33h 37h reads as
  // 0537h.
  for (size_t i = f.size() - 5; i + 1 < f.size(); ++i) bcc = static_cast<uint16_t>(bcc * 16 + (f[i] - 0x30));
  EXPECT_EQ(sum, bcc);
  EXPECT_EQ(static_cast<uint8_t>(f[f.size() - 6]), sim::ENQ);
  EXPECT_EQ(static_cast<uint8_t>(f.back()), sim::ETX);

  auto parsed = ParseReplyFrame(f);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->seq, 0x21);
  EXPECT_EQ(parsed->cmd, 0x21);
  EXPECT_EQ(parsed->code, "0000");
  const std::vector<std::string> fields = sim::SplitFields(parsed->data);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_TRUE(AllDigits(fields[0]) && fields[0].size() == 6) << fields[0];
  EXPECT_TRUE(AllDigits(fields[1]) && fields[1].size() == 4) << fields[1];
}

TEST(SimRegister, FindsFramesWhateverSurroundsThem) {
  const std::string a = sim::BuildRequest(0x21, 0x21, "");
  const std::string b = sim::BuildRequest(0x22, 0x80, "pw;");
  // Built by count, because a literal "\0" would be taken as an empty C string.
  const std::string z(1, '\0');
  struct Case { const char* name; std::string bytes; std::vector<uint8_t> commands; };
  const Case cases[] = {
      {"plain", a, {0x21}},
      {"relay zero after each frame", a + z + b + z, {0x21, 0x80}},
      {"garbage before", "xyz" + Bytes({0x03, 0x05, 0x15}) + a, {0x21}},
      {"stray SOH before", Bytes({0x01}) + a, {0x21}},
      {"SOH with an impossible length", Bytes({0x01, 0x10}) + a, {0x21}},
      {"frame start cut off by a new frame", a.substr(0, 4) + b, {0x80}},
      {"back to back", a + b, {0x21, 0x80}},
  };
  for (const Case& c : cases) {
    // Each stream is fed whole and then byte by byte, so a frame spread over many Feed calls must
    // be found just like one that comes in a single call.
    for (bool single : {false, true}) {
      sim::Register reg;
      std::vector<sim::Piece> out;
      if (single) {
        for (char ch : c.bytes) {
          auto got = reg.Feed(std::string_view(&ch, 1));
          out.insert(out.end(), got.begin(), got.end());
        }
      } else {
        out = reg.Feed(c.bytes);
      }
      SCOPED_TRACE(std::string(c.name) + (single ? " (byte by byte)" : ""));
      // One piece per expected command also means that garbage and broken frame starts get no
      // answer, not even a NAK.
      ASSERT_EQ(out.size(), c.commands.size());
      for (size_t i = 0; i < out.size(); ++i) {
        auto parsed = ParseReplyFrame(out[i].bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->cmd, c.commands[i]);
        EXPECT_TRUE(parsed->checksumOk());
      }
      EXPECT_EQ(reg.RequestCount(), c.commands.size());
    }
  }
}

TEST(SimRegister, RecordsEveryRequestAsSeen) {
  sim::Register reg;
  const std::string first = sim::BuildRequest(0x2A, 0x88, "pw;20;0;");
  reg.Feed(first);
  reg.Feed(first);  // a resend carries the same sequence byte
  reg.Feed(sim::BuildRequest(0x2B, 0x21, "pw;"));
  // This is a copy, so it still holds the requests after ClearRequests has emptied the register's
  // list.
  const std::vector<sim::Request> seen = reg.Requests();
  // The resend has an entry of its own and is not merged with the first.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].seq, 0x2A);
  EXPECT_EQ(seen[1].seq, 0x2A);
  EXPECT_EQ(seen[2].seq, 0x2B);
  EXPECT_EQ(seen[0].cmd, 0x88);
  EXPECT_EQ(seen[0].data, "pw;20;0;");
  EXPECT_EQ(seen[0].frame, first);
  EXPECT_TRUE(seen[0].checksumOk);
  reg.ClearRequests();
  EXPECT_EQ(reg.RequestCount(), 0u);
}

TEST(SimRegister, RefusesACorruptedRequestWithNak) {
  sim::Register reg;
  std::string frame = sim::BuildRequest(0x21, 0x88, "pw;20;5;");
  // The changed byte is the last checksum character. Flipping its lowest bit keeps it within 30h
  // to 3Fh, so the frame is still well formed and fails on its sum alone.
  frame[frame.size() - 2] = static_cast<char>(frame[frame.size() - 2] ^ 0x01);
  const std::vector<sim::Piece> out = reg.Feed(frame);
  EXPECT_EQ(Joined(out), Bytes({sim::NAK}));
  // A refused request is recorded as well, marked by checksumOk.
  ASSERT_EQ(reg.RequestCount(), 1u);
  EXPECT_FALSE(reg.Requests()[0].checksumOk);
  EXPECT_EQ(reg.State().service.serviceCounters[20], 0);  // the command was not carried out
}

TEST(SimRegister, UnknownCommandGetsTheNoSuchCommandCode) {
  sim::Register reg;
  reg.State().status[0] = 0x81;
  const simtest::ParsedReply reply = Ask(reg, 0x90, "pw;", 0x40);
  EXPECT_EQ(reply.code, "0002");
  EXPECT_EQ(reply.seq, 0x40);
  EXPECT_EQ(reply.cmd, 0x90);
  EXPECT_EQ(reply.data, "");
  // Even a refusal carries the register's current status bytes.
  EXPECT_EQ(reply.status[0], 0x81);
}

TEST(SimRegister, OnReplacesAHandler) {
  sim::Register reg;
  reg.On(0x21, [](sim::Register&, const sim::Request& r) {
    sim::Reply reply;
    reply.code = "0107";
    reply.data = r.data + "x;";
    // The status set by the handler must reach the reply as it is, not be replaced by that of the
    // register.
    reply.status = {0x81, 0x82, 0x83, 0x84, 0x85, 0xA0};
    return reply;
  });
  const simtest::ParsedReply reply = Ask(reg, 0x21, "pw;");
  EXPECT_EQ(reply.code, "0107");
  EXPECT_EQ(reply.data, "pw;x;");
  EXPECT_EQ(reply.status, (std::array<uint8_t, 6>{0x81, 0x82, 0x83, 0x84, 0x85, 0xA0}));
}

TEST(SimRegister, WaitForRequests) {
  sim::Register reg;
  // Nothing has been fed yet, so this wait must give up after its 10 ms.
  EXPECT_FALSE(reg.WaitForRequests(1, 10));
  std::thread feeder([&] {
    // The pause gives the main thread time to be waiting already when the request comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    reg.Feed(sim::BuildRequest(0x21, 0x21, "pw;"));
  });
  EXPECT_TRUE(reg.WaitForRequests(1, 5000));
  // The feeder uses reg by reference and must end before reg goes out of scope.
  feeder.join();
  // A count already reached succeeds even with no time to wait.
  EXPECT_TRUE(reg.WaitForRequests(1, 0));
  EXPECT_FALSE(reg.WaitForRequests(2, 10));
}

}  // namespace

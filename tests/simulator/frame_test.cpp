/*
 * Pins the byte layout of request and reply frames, their checksum and the splitting of data into
 * fields, mostly against bytes written out by hand. The builders are called directly, without a
 * register, so a failure here points at the framing and not at a command. The other simulator
 * tests build their requests with the same functions.
 */
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

using simtest::Bytes;

namespace {

TEST(SimFrame, RequestForCommand21WithEmptyData) {
  // The length byte is 20h plus the count from itself through ENQ: four bytes give 24h. The sum
  // 24h + 21h + 21h + 05h = 6Bh is sent as 30h 30h 36h 3Bh.
  EXPECT_EQ(sim::BuildRequest(0x21, 0x21, ""),
            Bytes({0x01, 0x24, 0x21, 0x21, 0x05, 0x30, 0x30, 0x36, 0x3B, 0x03}));
}

TEST(SimFrame, LongestRequestFillsTheLengthByte) {
  const std::string frame = sim::BuildRequest(0x21, 0x80, std::string(219, 'a'));
  // Ten bytes surround the data, so 219 + 10 = 229. The length byte is 20h + 4 + 219 = FFh, its
  // highest value, and ENQ follows the data at index 4 + 219 = 223.
  ASSERT_EQ(frame.size(), 229u);
  EXPECT_EQ(static_cast<uint8_t>(frame[1]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(frame[223]), sim::ENQ);
  EXPECT_EQ(static_cast<uint8_t>(frame.back()), sim::ETX);
}

TEST(SimFrame, ReplyExample) {
  sim::Reply reply;
  reply.data = "AB;";
  EXPECT_EQ(sim::BuildReply(0x21, 0x21, reply),
            Bytes({0x01, 0x33, 0x21, 0x21, 0x30, 0x30, 0x30, 0x30, 0x3B, 0x41, 0x42, 0x3B, 0x04, 0x80,
                   0x80, 0x80, 0x80, 0x80, 0x80, 0x05, 0x30, 0x35, 0x33, 0x37, 0x03}));
}

TEST(SimFrame, ReplyWithoutDataHasEotRightAfterTheCode) {
  sim::Reply reply;
  reply.code = "0002";
  const std::string frame = sim::BuildReply(0x30, 0x90, reply);
  // Without data 16 bytes are counted, from the length byte through ENQ, and 20h + 10h = 30h.
  EXPECT_EQ(static_cast<uint8_t>(frame[1]), 0x30);
  EXPECT_EQ(frame.substr(4, 5), "0002;");
  EXPECT_EQ(static_cast<uint8_t>(frame[9]), sim::EOT);
  auto parsed = simtest::ParseReplyFrame(frame);
  ASSERT_TRUE(parsed);
  EXPECT_TRUE(parsed->checksumOk());
}

TEST(SimFrame, ReplyDataBeyondTheLengthByteIsDropped) {
  struct Case { size_t size; size_t sent; };
  // With those 16 bytes and the 20h offset, 255 - 32 - 16 = 207 bytes of data are the most the
  // length byte can express.
  const Case cases[] = {{207, 207}, {208, 207}, {400, 207}};
  for (const Case& c : cases) {
    sim::Reply reply;
    reply.data = std::string(c.size, 'x');
    auto parsed = simtest::ParseReplyFrame(sim::BuildReply(0x21, 0x80, reply));
    ASSERT_TRUE(parsed) << c.size;
    EXPECT_EQ(parsed->data.size(), c.sent);
    EXPECT_TRUE(parsed->checksumOk());
  }
}

TEST(SimFrame, ChecksumCharacters) {
  struct Case { uint16_t sum; const char* chars; };
  const Case cases[] = {
      {0x006B, "006;"}, {0x0537, "0537"}, {0x0000, "0000"}, {0xABCD, ":;<="}, {0xFFFF, "????"},
  };
  // Each hex digit is added to 30h, so digits above 9 become the characters after '9': Bh gives
  // ';' and Fh gives '?'.
  for (const Case& c : cases) EXPECT_EQ(sim::BccChars(c.sum), c.chars) << std::hex << c.sum;
}

TEST(SimFrame, FrameSumCoversLenThroughEnq) {
  // The whole frame is passed in; SOH, the checksum characters and ETX are left out of the sum.
  EXPECT_EQ(sim::FrameSum(Bytes({0x01, 0x24, 0x21, 0x21, 0x05, 0x30, 0x30, 0x36, 0x3B, 0x03})), 0x6B);
  sim::Reply reply;
  reply.data = "AB;";
  EXPECT_EQ(sim::FrameSum(sim::BuildReply(0x21, 0x21, reply)), 0x537);
}

TEST(SimFrame, SplitFields) {
  struct Case { const char* text; std::vector<std::string> fields; };
  const Case cases[] = {
      {"", {}},
      {"pw;", {"pw"}},
      {"pw;050325;0930;", {"pw", "050325", "0930"}},
      {"a;;b;", {"a", "", "b"}},
      {";5;", {"", "5"}},
      {"x", {"x"}},
  };
  // A closing semicolon opens no further field, an empty text has no fields, and a last field
  // without its semicolon still counts.
  for (const Case& c : cases) EXPECT_EQ(sim::SplitFields(c.text), c.fields) << c.text;
}

}  // namespace

/*
 * Checks the building of request frames and the checksum that requests and replies share. A frame
 * is 01h, a length byte, a sequence byte, the command code, the data, 05h, four checksum
 * characters and 03h. One frame is spelled out byte by byte, while longer ones are compared with
 * those the simulator builds from the same code and data.
 */
#include "link/frame.h"

#include <gtest/gtest.h>

#include "reply_harness.h"
#include "sim/simulator.h"

namespace {

using linktest::Bytes;

TEST(RequestFrame, KnownFramesByteForByte) {
  struct Case {
    const char* name;
    uint8_t counter;
    uint8_t code;
    std::string data;
    std::string frame;
  };
  // In the first frame 24h + 21h + 21h + 05h = 6Bh, sent as "006;". The simulator takes the
  // finished sequence byte, so counter 2 is passed to it as 22h.
  const Case cases[] = {
      {"empty data, command 21h", 1, 0x21, "", Bytes({0x01, 0x24, 0x21, 0x21, 0x05, 0x30, 0x30, 0x36, 0x3B, 0x03})},
      {"password and two parameters", 2, 0x20, "0000;311224;1530;",
       sim::BuildRequest(0x22, 0x20, "0000;311224;1530;")},
      // Code 00h and a 00h inside the data are ordinary bytes.
      {"code 00h", 3, 0x00, std::string("a\0b;", 4), sim::BuildRequest(0x23, 0x00, std::string("a\0b;", 4))},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qzlink::BuildRequestFrame(c.counter, c.code, c.data), c.frame) << c.name;
  }
}

TEST(RequestFrame, SeqByteWrapsAt95AndAtTheCounterByte) {
  struct Case {
    uint8_t counter;
    uint8_t seq;
  };
  // The byte is 20h plus the counter modulo 95: 255 leaves 65, giving 61h, and the counter's own
  // wrap to 0 then restarts at 20h.
  const Case cases[] = {{1, 0x21}, {94, 0x7E}, {95, 0x20}, {96, 0x21}, {190, 0x20}, {255, 0x61}, {0, 0x20}};
  for (const Case& c : cases) {
    EXPECT_EQ(qzlink::SeqByte(c.counter), c.seq) << int(c.counter);
    const std::string frame = qzlink::BuildRequestFrame(c.counter, 0x21, "");
    ASSERT_EQ(frame.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(frame[2]), c.seq) << int(c.counter);
  }
}

TEST(RequestFrame, LengthLimit) {
  // The length byte sets the limit: 20h + 4 + 219 data bytes is exactly FFh.
  const std::string full(qzlink::kMaxRequestData, 'x');
  const std::string frame = qzlink::BuildRequestFrame(7, 0x61, full);
  ASSERT_EQ(frame.size(), 229u);
  EXPECT_EQ(static_cast<uint8_t>(frame[1]), 0xFF);
  EXPECT_EQ(frame, sim::BuildRequest(qzlink::SeqByte(7), 0x61, full));
  EXPECT_EQ(frame.back(), '\x03');
  // One byte more cannot be framed: nothing to send.
  EXPECT_TRUE(qzlink::BuildRequestFrame(7, 0x61, full + "y").empty());
  EXPECT_FALSE(qzlink::FitsRequestFrame(full + "y"));
}

TEST(Checksum, CharactersAndValue) {
  struct Case {
    uint16_t sum;
    const char* chars;
  };
  // Nibbles 10..15 are ':' .. '?', never hexadecimal letters.
  const Case cases[] = {{0x006B, "006;"}, {0x0537, "0537"}, {0xABCD, ":;<="}, {0xFFFF, "????"}, {0, "0000"}};
  // Each nibble is added to '0', so Bh becomes ';'.
  for (const Case& c : cases) {
    const std::array<char, 4> chars = qzlink::BccChars(c.sum);
    EXPECT_EQ(std::string(chars.data(), 4), c.chars) << c.sum;
    EXPECT_EQ(qzlink::BccValue(c.chars), c.sum) << c.sum;
  }
  // The reader's accumulation takes characters below '0' as they come.
  EXPECT_EQ(qzlink::BccValue("//00"), -1 * 16 * 16 * 16 - 1 * 16 * 16);
}

TEST(Checksum, ReplyExampleSumsTo537h) {
  // The length byte 33h is 20h plus the 19 bytes summed, and the sum reappears as "0537" after
  // 05h.
  const std::string reply = Bytes({0x01, 0x33, 0x21, 0x21, 0x30, 0x30, 0x30, 0x30, 0x3B, 0x41, 0x42, 0x3B, 0x04,
                                   0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x05, 0x30, 0x35, 0x33, 0x37, 0x03});
  // LEN through ENQ: 19 bytes.
  EXPECT_EQ(qzlink::FrameSum(std::string_view(reply).substr(1, 19)), 0x537);
}

}  // namespace

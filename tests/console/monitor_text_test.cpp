// The monitor's texts without any window.
#include "console/monitor_text.h"

#include <gtest/gtest.h>

#include "link/frame.h"
#include "link/reply.h"

namespace {

// Unlike the command window's status edit, this text ends with a blank after the sixth byte too.
TEST(MonitorText, StatusBytesEachWithATrailingBlank) {
  EXPECT_EQ(console::monitor::StatusText({0, 0, 0, 0, 0, 0}), "00 00 00 00 00 00 ");
  EXPECT_EQ(console::monitor::StatusText({0x0A, 0x7F, 1, 2, 3, 0x10}), "0A 7F 01 02 03 10 ");
}

// The data is the line without the password, so "654321;" is the second parameter. It is masked
// under 35h and plain under 21h. A code that is not hexadecimal, like zz, masks nothing.
TEST(MonitorText, DataEchoMasksTheSecretParametersOfTheLinesCommand) {
  // 35h carries a new password as its second parameter.
  EXPECT_EQ(console::monitor::DataEcho("35", "000000", "654321;"), "******;");
  EXPECT_EQ(console::monitor::DataEcho("21", "000000", "654321;"), "654321;");
  EXPECT_EQ(console::monitor::DataEcho("zz", "000000", "x;"), "x;");
}

TEST(MonitorText, ListEntryRoundTrip) {
  // The code keeps its case, and splitting gives back exactly the two parts.
  const QString entry = console::monitor::ListEntry("4a", "1;2;");
  EXPECT_EQ(entry, "4a->1;2;");
  EXPECT_EQ(console::monitor::SplitListEntry(entry), std::make_pair(QString("4a"), QString("1;2;")));
}

TEST(MonitorText, ShortAndWholeFormsOfAFrameMaskThePassword) {
  qzlink::TReply reply;
  reply.Command = 0x35;
  reply.Request = "123456;654321;";
  reply.SentFrame = qzlink::BuildRequestFrame(0x21, 0x35, reply.Request);
  // 01h, LEN, SEQ, CMD, "0000;", 04h, six status bytes, 05h, four BCC characters, 03h.
  reply.ReceivedFrame = std::string("\x01\x39\x21\x35" "0000;\x04", 10) + std::string(6, '\x80') + "\x05" "0123\x03";
  // LEN, SEQ and CMD of the reply appear as characters: 39h, 21h and 35h read "9!5", followed by
  // "0000;". The short form stops there.
  EXPECT_EQ(console::monitor::ShortFormLines("35", reply), (QStringList{"PC: (35)******;******;", "FP: 9!50000;"}));
  const QStringList whole = console::monitor::WholeFormLines(reply);
  ASSERT_EQ(whole.size(), 2);
  EXPECT_TRUE(whole[0].startsWith("PC: "));
  EXPECT_TRUE(whole[0].contains("******;******;"));
  EXPECT_FALSE(whole[0].contains("123456"));
  EXPECT_FALSE(whole[0].contains("654321"));
  EXPECT_TRUE(whole[1].startsWith("FP: 9!50000;"));
  // The whole form runs on through the checksum characters to the closing 03h.
  EXPECT_TRUE(whole[1].endsWith("0123\x03"));
  EXPECT_EQ(console::monitor::ResultCodeText(reply), "0000");
}

}  // namespace

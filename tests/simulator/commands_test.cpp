/*
 * Drives an in-process simulated register with single commands and checks both the reply and the
 * state left behind. Ask turns a command into a request frame, feeds it, joins the returned pieces
 * and parses them, and Fields cuts the reply data into texts. Tests write to State() before a
 * command to set a case up and read it afterwards to see what changed. Each test or table row
 * makes its own register, so no setting leaks into the next.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include "reply_check.h"
#include "sim/simulator.h"

using simtest::ParseReplyFrame;

namespace {

// A reply that does not parse marks the test failed but gives an empty ParsedReply, so the caller
// goes on and its own checks fail too instead of reading a missing value.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data) {
  std::string bytes;
  for (const sim::Piece& p : reg.Feed(sim::BuildRequest(0x21, cmd, data))) bytes += p.bytes;
  auto parsed = ParseReplyFrame(bytes);
  EXPECT_TRUE(parsed);
  if (!parsed) return {};
  EXPECT_TRUE(parsed->checksumOk());
  return *parsed;
}

std::vector<std::string> Fields(const simtest::ParsedReply& r) { return sim::SplitFields(r.data); }

TEST(SimCommands, SetDateTimeThenReadItBack) {
  sim::Register reg;
  reg.State().status[0] = 0x80 | 0x04;  // date and time not set
  EXPECT_EQ(Ask(reg, 0x20, "pw;050325;0930;").code, "0000");
  // Only the 0x04 bit may go: 0x84 before the command, 0x80 after it.
  EXPECT_EQ(reg.State().status[0], 0x80);
  const std::vector<std::string> fields = Fields(Ask(reg, 0x21, "pw;"));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], "050325");
  EXPECT_EQ(fields[1], "0930");
}

TEST(SimCommands, SetDateTimeRefusesBadFields) {
  struct Case { const char* data; const char* code; };
  // The first two digits of a code give the position of the refused field with the password as 1,
  // so a bad or missing date is 02xx and a bad or missing time 03xx.
  const Case cases[] = {
      {"pw;320125;0930;", "0203"},  // no 32nd day
      {"pw;290223;0930;", "0203"},  // 2023 is no leap year
      {"pw;0503250;0930;", "0203"},
      {"pw;05a325;0930;", "0203"},
      {"pw;", "0203"},
      {"pw;050325;2400;", "0303"},
      {"pw;050325;0960;", "0303"},
      {"pw;050325;930;", "0303"},
      {"pw;050325;", "0303"},
  };
  for (const Case& c : cases) {
    sim::Register reg;
    // A non-zero offset makes a refused command that still touched the clock visible, even one
    // that reset it to 0.
    reg.State().settings.clockOffsetSec = 12345;
    EXPECT_EQ(Ask(reg, 0x20, c.data).code, c.code) << c.data;
    EXPECT_EQ(reg.State().settings.clockOffsetSec, 12345) << c.data;
  }
}

TEST(SimCommands, ReadDateTimeFollowsTheRegisterClock) {
  sim::Register reg;
  // The offset is in seconds: 3 * 86400 = 259200 moves the date on by three days.
  reg.State().settings.clockOffsetSec = 3 * 86400;
  const QDateTime expected = QDateTime::currentDateTime().addDays(3);
  const std::vector<std::string> fields = Fields(Ask(reg, 0x21, "pw;"));
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0], expected.toString(QStringLiteral("ddMMyy")).toStdString());
}

TEST(SimCommands, RegisterParametersCarryThePaperFlag) {
  for (bool narrow : {false, true}) {
    sim::Register reg;
    reg.State().info.narrowPaper = narrow;
    reg.State().info.paperWidth = narrow ? 32 : 48;
    const std::vector<std::string> fields = Fields(Ask(reg, 0x28, "pw;"));
    ASSERT_EQ(fields.size(), 7u);
    // The flags field is hexadecimal text, hence base 16; its 0x40 bit must agree with the width
    // of 32 or 48 in the last field.
    EXPECT_EQ(std::stoi(fields[3], nullptr, 16) & 0x40, narrow ? 0x40 : 0) << fields[3];
    EXPECT_EQ(fields[6], narrow ? "32" : "48");
  }
}

TEST(SimCommands, DiagnosticInformationComesFromTheState) {
  sim::Register reg;
  sim::RegisterState& s = reg.State();
  s.info.model = "Velkor BXR-30L";
  s.info.version = "3.01";
  s.info.taxGroupCount = 5;
  s.info.paymentTypeCount = 0;
  s.status[0] = 0x81;
  const simtest::ParsedReply reply = Ask(reg, 0x80, "pw;");
  EXPECT_EQ(reply.code, "0000");
  EXPECT_EQ(reply.status[0], 0x81);
  const std::vector<std::string> fields = Fields(reply);
  ASSERT_EQ(fields.size(), 11u);
  EXPECT_EQ(fields[0], "Velkor BXR-30L");
  EXPECT_EQ(fields[1], "3.01");
  EXPECT_EQ(fields[9], "5");
  EXPECT_EQ(fields[10], "0");
}

TEST(SimCommands, ServiceCounterWrite) {
  struct Case { const char* data; const char* code; int counter; int64_t value; };
  const Case cases[] = {
      {"pw;20;0;", "0000", 20, 0},
      {"pw;3;-7;", "0000", 3, -7},
      {"pw;72;1;", "0204", -1, 0},
      {"pw;-1;1;", "0204", -1, 0},
      {"pw;x;1;", "0203", -1, 0},
      {"pw;5;;", "0303", -1, 0},
  };
  for (const Case& c : cases) {
    sim::Register reg;
    // Filling with 99 shows up a write to a wrong counter. Refused rows name counter -1, which
    // matches no index, so there each counter must still hold 99.
    reg.State().service.serviceCounters.fill(99);
    const simtest::ParsedReply reply = Ask(reg, 0x88, c.data);
    EXPECT_EQ(reply.code, c.code) << c.data;
    EXPECT_EQ(reply.data, "") << c.data;
    for (size_t i = 0; i < reg.State().service.serviceCounters.size(); ++i) {
      const int64_t want = static_cast<int>(i) == c.counter ? c.value : 99;
      EXPECT_EQ(reg.State().service.serviceCounters[i], want) << c.data << " counter " << i;
    }
  }
}

}  // namespace

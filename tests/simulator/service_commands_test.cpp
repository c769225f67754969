// The simulated register's service commands: the flash area written and read back, the
// reminder and the counters.
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

namespace {

// The tests write through one command and read back through another on the same register, so a
// value has to survive the trip through its state. Ask returns the whole parsed reply, letting a
// test check either code or data. When parsing fails it returns a default reply whose empty code
// matches no expected one.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data) {
  auto parsed = simtest::ParseReplyFrame(simtest::Joined(reg.Feed(sim::BuildRequest(0x21, cmd, data))));
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : simtest::ParsedReply{};
}

TEST(SimServiceCommands, FlashWrittenInBlocksReadsBackAndClears) {
  sim::Register reg;
  // Three real bytes are padded with 94 zeros to the full 100 characters of a 50-byte block.
  const std::string hex = "00A1FF" + std::string(94, '0');
  EXPECT_EQ(Ask(reg, 0xF2, "pw;4294967300;3;" + hex + ";").code, "0000");
  // Reading starts one byte before the write: one unwritten FF, the three bytes, then 46 more FF.
  // The padding zeros were therefore not stored.
  EXPECT_EQ(Ask(reg, 0xF1, "pw;4294967299;").data, "50;FF00A1FF" + std::string(92, 'F') + ";");
  // With this size only addresses 4294967300 and 4294967301 remain readable from the written
  // start, hence 2 bytes, and none at the size itself.
  reg.State().service.tools.flashSize = 4294967302;
  EXPECT_EQ(Ask(reg, 0xF1, "pw;4294967300;").data, "2;00A1;");
  EXPECT_EQ(Ask(reg, 0xF1, "pw;4294967302;").data, "0;;");
  EXPECT_EQ(Ask(reg, 0xF0, "pw;").code, "0000");
  EXPECT_TRUE(reg.State().service.tools.flash.empty());
}

TEST(SimServiceCommands, FlashRefusesBadBlocks) {
  const struct {
    uint8_t cmd;
    std::string data;
    const char* code;
  } cases[] = {
      {0xF2, "pw;0;51;" + std::string(100, '0') + ";", "0304"},
      {0xF2, "pw;0;0;" + std::string(100, '0') + ";", "0304"},
      {0xF2, "pw;0;1;" + std::string(98, '0') + ";", "0403"},
      {0xF2, "pw;0;1;a" + std::string(99, '0') + ";", "0403"},
      {0xF2, "pw;-1;1;" + std::string(100, '0') + ";", "0204"},
      {0xF2, "pw;8589934592;1;" + std::string(100, '0') + ";", "0204"},
      {0xF1, "pw;x;", "0203"},
      {0xF1, "pw;-1;", "0204"},
  };
  for (const auto& c : cases) {
    sim::Register reg;
    EXPECT_EQ(Ask(reg, c.cmd, c.data).code, c.code) << c.data;
    EXPECT_TRUE(reg.State().service.tools.flash.empty());
  }
}

TEST(SimServiceCommands, ReminderLinesAndCounters) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x34, "pw;0;A;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x34, "pw;1;B;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x34, "pw;2;C;").code, "0204");
  EXPECT_EQ(reg.State().service.tools.reminderLines, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Ask(reg, 0x35, ";222222;050326;7;1A;").code, "0000");
  // The call before changed the password from empty to 222222, so 111111 fails on field 1.
  EXPECT_EQ(Ask(reg, 0x35, "111111;333333;050326;7;1A;").code, "0104");  // the old password is wrong
  EXPECT_EQ(Ask(reg, 0x35, "222222;;0503;7;1A;").code, "0303");
  EXPECT_EQ(Ask(reg, 0x35, "222222;;050326;7;1a;").code, "0503");
  EXPECT_EQ(Ask(reg, 0x36, "pw;").data, "050326;7;1A;");
  EXPECT_EQ(Ask(reg, 0x88, "pw;71;5;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x89, "pw;71;").data, "5;");
  EXPECT_EQ(Ask(reg, 0x89, "pw;72;").code, "0204");
}

}  // namespace

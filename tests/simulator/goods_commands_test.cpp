// The simulator's goods table (24h) and payment types (2Dh, 2Eh).
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

namespace {

// Sends one command with the fixed sequence byte 21h and parses the joined reply. A reply that
// does not parse fails the test and comes back as an empty ParsedReply.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data) {
  auto parsed = simtest::ParseReplyFrame(simtest::Joined(reg.Feed(sim::BuildRequest(0x21, cmd, data))));
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : simtest::ParsedReply{};
}

TEST(SimGoods, KeepsEachRecordByItsCodeAndRefusesABadCode) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x24, "pw;12;Bread;1.50;1;1;").code, "0000");
  // The same code again replaces the record, so code 12 ends up as "Bread 2" and not as two
  // entries.
  EXPECT_EQ(Ask(reg, 0x24, "pw;12;Bread 2;1.60;1;1;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x24, "pw;7;Milk;1;2;3F;x;").code, "0000");
  const struct {
    const char* data;
    const char* code;
  } refused[] = {{"pw;", "0203"}, {"pw;X7;a;", "0203"}, {"pw;;a;", "0203"}, {"pw;-1;a;", "0204"}};
  // A missing, empty or non-numeric code gives 0203, while a number out of range gives 0204.
  for (const auto& c : refused) EXPECT_EQ(Ask(reg, 0x24, c.data).code, c.code) << c.data;
  const auto& goods = reg.State().sales.goodsPayments.goods;
  // Two records prove that none of the refused commands added one. Each is kept as sent, from the
  // code on and without the password.
  ASSERT_EQ(goods.size(), 2u);
  EXPECT_EQ(goods.at(12), "12;Bread 2;1.60;1;1;");
  EXPECT_EQ(goods.at(7), "7;Milk;1;2;3F;x;");
}

TEST(SimPaymentTypes, SetThenReadBackWithinTheCount) {
  sim::Register reg;
  // With four types the valid numbers are 0 to 3, which is why 3 is taken below and 4 is refused
  // with 0204.
  reg.State().info.paymentTypeCount = 4;
  EXPECT_EQ(Ask(reg, 0x2D, "pw;3;91;Card;").code, "0000");
  const simtest::ParsedReply three = Ask(reg, 0x2E, "pw;3;");
  EXPECT_EQ(three.code, "0000");
  EXPECT_EQ(three.data, "91;Card;");
  EXPECT_EQ(Ask(reg, 0x2E, "pw;2;").data, "00;");  // never set: no name
  const struct {
    uint8_t cmd;
    const char* data;
    const char* code;
  } refused[] = {
      {0x2D, "pw;4;01;A;", "0204"},          {0x2D, "pw;x;01;A;", "0203"},
      {0x2D, "pw;1;1;A;", "0303"},           {0x2D, "pw;1;G1;A;", "0303"},
      {0x2D, "pw;1;01;123456789012345678901;", "0404"},
      {0x2E, "pw;4;", "0204"},               {0x2E, "pw;-1;", "0204"},
  };
  for (const auto& c : refused) EXPECT_EQ(Ask(reg, c.cmd, c.data).code, c.code) << c.data;
  // Type 1 was never set with success, so it must still read 13; a refused command that wrote its
  // 01 would show here.
  EXPECT_EQ(Ask(reg, 0x2E, "pw;1;").data.substr(0, 3), "13;");
}

}  // namespace

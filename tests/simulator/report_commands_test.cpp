// The simulator's report commands and the non-fiscal receipt they are printed in.
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

namespace {

// Each test talks to its own simulated register through framed requests and compares the reply's
// code or data, while State() is used to preset or inspect the register directly. Code joins the
// pieces Feed returns before parsing, since one answer can arrive in several. An answer that does
// not parse records a failure and yields an empty string, so the caller's comparison fails too.
std::string Code(sim::Register& reg, uint8_t cmd, const std::string& data) {
  std::string bytes;
  for (const sim::Piece& p : reg.Feed(sim::BuildRequest(0x21, cmd, data))) bytes += p.bytes;
  const auto parsed = simtest::ParseReplyFrame(bytes);
  EXPECT_TRUE(parsed);
  return parsed ? parsed->code : std::string();
}

TEST(SimReports, TheReceiptOpensAndClosesOnceAndGatesTheReports) {
  sim::Register reg;
  EXPECT_EQ(Code(reg, 0xA4, "pw;0;9;"), "000B");  // no receipt open
  EXPECT_EQ(Code(reg, 0x65, "pw;0;"), "000B");
  EXPECT_EQ(Code(reg, 0x60, "pw;"), "0000");
  EXPECT_TRUE(reg.State().sales.nonFiscalOpen);
  EXPECT_EQ(Code(reg, 0x60, "pw;"), "000B");
  EXPECT_EQ(Code(reg, 0xA1, "pw;1;"), "000B");  // daily reports only outside it
  EXPECT_EQ(Code(reg, 0xEF, "pw;1;2;0;"), "000B");
  EXPECT_EQ(Code(reg, 0xA4, "pw;0;9;"), "0000");
  EXPECT_EQ(Code(reg, 0xA6, "pw;1;;;"), "0000");
  EXPECT_EQ(Code(reg, 0x65, "pw;0;"), "0000");
  EXPECT_FALSE(reg.State().sales.nonFiscalOpen);
  EXPECT_EQ(Code(reg, 0xA1, "pw;0;"), "0000");
  EXPECT_EQ(reg.State().reports.zReportNumber, 42);
  // Refused commands leave no entry, and opening and closing the receipt are not listed either.
  EXPECT_EQ(reg.State().reports.printed, (std::vector<uint8_t>{0xA4, 0xA6, 0xA1}));
}

// The first two digits of a code are the field's position, counting the password as field 1:
// "pw;011220;0112;0;" has a short date in field 3 and gives 0303.
TEST(SimReports, BadFieldsGetTheFieldsCode) {
  const struct {
    uint8_t cmd;
    const char* data;
    const char* code;
  } cases[] = {
      {0xA1, "pw;x;", "0203"},          {0xA1, "pw;3;", "0204"},          {0xA2, "pw;321220;011220;0;", "0203"},
      {0xA2, "pw;011220;0112;0;", "0303"}, {0xA2, "pw;011220;011220;2;", "0404"}, {0xA3, "pw;1;a;1;", "0303"},
      {0xA4, "pw;;5;", "0203"},          {0xA6, "pw;2;;;", "0204"},        {0xEF, "pw;0;2;0;", "0204"},
      {0xEF, "pw;1;2;-1;", "0404"},     {0xEF, "pw;1;;1;", "0303"},
  };
  for (const auto& c : cases) {
    sim::Register reg;
    // A receipt is opened for the other commands only, because 0xA1 and 0xEF answer 000B while one
    // is open.
    if (c.cmd != 0xA1 && c.cmd != 0xEF) reg.State().sales.nonFiscalOpen = true;
    EXPECT_EQ(Code(reg, c.cmd, c.data), c.code) << c.data;
    EXPECT_TRUE(reg.State().reports.printed.empty()) << c.data;
  }
}

TEST(SimReports, ResourcesAnswerTheStateFields) {
  sim::Register reg;
  reg.State().reports.resources = {"1", "0", "0", "1", "1", "0", "2", "1784", "171226", "0905", "9873", "45210"};
  std::string bytes;
  for (const sim::Piece& p : reg.Feed(sim::BuildRequest(0x21, 0xA0, "pw;"))) bytes += p.bytes;
  const auto parsed = simtest::ParseReplyFrame(bytes);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->data, "1;0;0;1;1;0;2;1784;171226;0905;9873;45210;");
}

}  // namespace

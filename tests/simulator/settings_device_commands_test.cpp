// The simulator's device settings: header lines, register parameters, mode passwords,
// operators and the logo read back what was written and refuse what does not fit.
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

namespace {

// Settings are written with one command and read back with its partner, and each refusal is
// compared with the code that names the offending field. Field numbers count the password as field
// 1. Ask returns the parsed reply, or records a failure and returns an empty one. Where no read
// command is used, the tests look into State() instead.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data) {
  std::string bytes;
  for (const sim::Piece& p : reg.Feed(sim::BuildRequest(0x21, cmd, data))) bytes += p.bytes;
  auto parsed = simtest::ParseReplyFrame(bytes);
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : simtest::ParsedReply{};
}

TEST(SimDeviceSettings, HeaderLinesReadBackAndRefuseWhatDoesNotFit) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x22, "pw;3;  Привет;1;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x23, "pw;3;").data, "  Привет;1;");
  EXPECT_EQ(Ask(reg, 0x23, "pw;20;").data, ";0;");
  const struct {
    const char* data;
    std::string code;
  } refused[] = {{"pw;21;x;0;", sim::FieldRangeCode(2)},
                 {"pw;a;x;0;", sim::FieldFormatCode(2)},
                 {"pw;1;x;2;", sim::FieldRangeCode(4)},
                 {"pw;1;xxxxxxxxxxxxxxxxxxxxxxxxx;1;", sim::FieldRangeCode(3)}};  // 25 double-width
  for (const auto& r : refused) EXPECT_EQ(Ask(reg, 0x22, r.data).code, r.code) << r.data;
  EXPECT_EQ(Ask(reg, 0x23, "pw;21;").code, sim::FieldRangeCode(2));
}

TEST(SimDeviceSettings, RegisterParametersReadBackWhatWasWritten) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x27, "pw;9600;3;8411;7B;0A;0F;32;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x28, "pw;").data, "9600;3;8411;7B;0A;0F;32;");
  EXPECT_TRUE(reg.State().info.narrowPaper);
  EXPECT_EQ(Ask(reg, 0x27, "pw;0;0;0000;00;00;00;05;").code, "0000");  // 0 keeps the speed
  // The last field comes back as a number, "05" as "5", while the hexadecimal fields keep their
  // leading zeros.
  EXPECT_EQ(Ask(reg, 0x28, "pw;").data, "9600;0;0000;00;00;00;5;");
  EXPECT_EQ(Ask(reg, 0x27, "pw;14400;0;0000;00;00;00;05;").code, sim::FieldRangeCode(2));
  EXPECT_EQ(Ask(reg, 0x27, "pw;0;5;0000;00;00;00;05;").code, sim::FieldRangeCode(3));
  EXPECT_EQ(Ask(reg, 0x27, "pw;0;0;000;00;00;00;05;").code, sim::FieldFormatCode(4));
}

TEST(SimDeviceSettings, OperatorsPasswordsAndLogo) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x2F, "pw;0;1234;Анна;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x2F, "pw;15;1;Борис;").code, "0000");
  // No sale is made in this test, so the flag is set in the state; it turns the first field of
  // operator 15's answer into 1.
  reg.State().settings.device.operators[15].sold = true;
  EXPECT_EQ(Ask(reg, 0x30, "pw;0;").data, "0;Анна;");
  EXPECT_EQ(Ask(reg, 0x30, "pw;15;").data, "1;Борис;");
  // A single number clears that operator only, leaving an empty name; -1 in the call below empties
  // the whole list.
  EXPECT_EQ(Ask(reg, 0x2C, "pw;0;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x30, "pw;0;").data, "0;;");
  EXPECT_EQ(Ask(reg, 0x2C, "pw;-1;").code, "0000");
  EXPECT_TRUE(reg.State().settings.device.operators.empty());
  EXPECT_EQ(Ask(reg, 0x2F, "pw;16;1;x;").code, sim::FieldRangeCode(2));
  EXPECT_EQ(Ask(reg, 0x2F, "pw;-1;1;x;").code, sim::FieldRangeCode(2));
  EXPECT_EQ(Ask(reg, 0x2F, "pw;1;1234567;x;").code, sim::FieldRangeCode(3));
  EXPECT_EQ(Ask(reg, 0x2F, "pw;1;1;123456789012345678901;").code, sim::FieldRangeCode(4));

  EXPECT_EQ(Ask(reg, 0x2B, "adm;1;2;3;").code, "0000");
  // The last field of the command is the one stored as the administrator's password.
  EXPECT_EQ(reg.State().settings.device.adminPassword, "3");
  EXPECT_EQ(Ask(reg, 0x2B, "adm;1;2;1234567;").code, sim::FieldRangeCode(4));

  const std::string line(48, 'F');
  EXPECT_EQ(Ask(reg, 0x29, "pw;0;" + line + ";").code, "0000");
  // Dropping one character leaves 47 digits, which is a format error, as are lower-case digits in
  // the next call.
  EXPECT_EQ(Ask(reg, 0x29, "pw;1;" + line.substr(1) + ";").code, sim::FieldFormatCode(3));
  EXPECT_EQ(Ask(reg, 0x29, "pw;1;" + std::string(48, 'f') + ";").code, sim::FieldFormatCode(3));
  EXPECT_EQ(Ask(reg, 0x31, "pw;0016;2;").code, "0000");
  EXPECT_EQ(reg.State().settings.device.logoWidth, "0016");
  EXPECT_EQ(reg.State().settings.device.logoLines.size(), 1u);
}

}  // namespace

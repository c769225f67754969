// The simulator's card payouts (7Ah), electronic payments (7Bh), ticket attributes (72h),
// payment recipients (5Ah) and the ticket sales' service counter 34 (88h, 89h).
#include <gtest/gtest.h>

#include "reply_check.h"
#include "sim/simulator.h"

namespace {

// Feeds one request to the register and parses what comes back; an unreadable reply fails the test
// and gives an empty result.
simtest::ParsedReply Ask(sim::Register& reg, uint8_t cmd, const std::string& data) {
  auto parsed = simtest::ParseReplyFrame(simtest::Joined(reg.Feed(sim::BuildRequest(0x21, cmd, data))));
  EXPECT_TRUE(parsed);
  return parsed ? *parsed : simtest::ParsedReply{};
}

TEST(SimPayout, DirectOutsideAReceiptAndWithoutOperatorInsideAPayoutReceipt) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x7A, "pw;1;100.50;2.00;A;B;C;D;E;F;").code, "0000");
  // The form without an operator is valid only inside a payout receipt; 000B means that the
  // receipt state does not allow the command.
  EXPECT_EQ(Ask(reg, 0x7A, "pw;100.50;2.00;A;B;C;D;E;F;").code, "000B");  // no payout receipt
  // The last field of 63h, 16, opens a payout receipt. From here the two forms swap: the direct
  // one is refused and the short one is taken.
  EXPECT_EQ(Ask(reg, 0x63, "pw;1;1;16;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x7A, "pw;1;100.50;2.00;A;B;C;D;E;F;").code, "000B");  // direct inside one
  EXPECT_EQ(Ask(reg, 0x7A, "pw;100.50;2.00;;;;;;;").code, "0000");
  // In the short form the amount comes right after the password, so the decimal comma is reported
  // for field 2.
  EXPECT_EQ(Ask(reg, 0x7A, "pw;100,50;2.00;;;;;;;").code, "0203");
  // Only the two accepted commands are kept, in order and without the password.
  EXPECT_EQ(reg.State().sales.payouts,
            (std::vector<std::string>{"1;100.50;2.00;A;B;C;D;E;F;", "100.50;2.00;;;;;;;"}));
}

TEST(SimElectronicPayment, NeedsAReceiptAndItsTwelveFields) {
  sim::Register reg;
  const std::string payment = "pw;2;10.00;0.50;A;B;C;D;E;F;G;7;";
  EXPECT_EQ(Ask(reg, 0x7B, payment).code, "000B");
  EXPECT_EQ(Ask(reg, 0x63, "pw;1;1;0;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x7B, payment).code, "0000");
  // Positions in codes are hexadecimal: the bad last field is the twelfth with the password as 1,
  // which gives 0C.
  EXPECT_EQ(Ask(reg, 0x7B, "pw;2;10.00;0.50;A;B;C;D;E;F;G;x;").code, "0C03");
  EXPECT_EQ(Ask(reg, 0x7B, "pw;x;10.00;0.50;A;B;C;D;E;F;G;7;").code, "0203");
  // One entry, although four payments were sent: the refused ones leave no trace.
  EXPECT_EQ(reg.State().sales.electronicPayments.size(), 1u);
}

TEST(SimTicketAttributes, OnlyInsideATicketReceipt) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x72, "pw;0;0;;;").code, "000B");
  // Here 63h ends in 12, which opens a ticket receipt; without one the same command gave 000B.
  EXPECT_EQ(Ask(reg, 0x63, "pw;1;1;12;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x72, "pw;0;7;3;;").code, "0000");
  // 12 is the highest value the second field takes; 13 is refused with 0204.
  EXPECT_EQ(Ask(reg, 0x72, "pw;12;0;;;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x72, "pw;13;0;;;").code, "0204");
  EXPECT_EQ(Ask(reg, 0x72, "pw;5;1;w;x;").code, "0403");
  EXPECT_EQ(reg.State().sales.ticketAttributes, (std::vector<std::string>{"0;7;3;;", "12;0;;;"}));
}

TEST(SimRecipients, KeptByCodeWithTypeChecked) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x5A, "pw;12;1;S;N;P;T;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x5A, "pw;;;;;;;").code, "0203");
  EXPECT_EQ(Ask(reg, 0x5A, "pw;10000;0;;;;;").code, "0204");
  EXPECT_EQ(Ask(reg, 0x5A, "pw;1;2;;;;;").code, "0304");
  // The code becomes the key and is not repeated in the stored text.
  EXPECT_EQ(reg.State().sales.recipients.at(12), "1;S;N;P;T;");
}

TEST(SimServiceCounter, CounterThirtyFourSetAndRead) {
  sim::Register reg;
  EXPECT_EQ(Ask(reg, 0x88, "pw;34;1;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x89, "pw;34;").data, "1;");
  // Setting the counter back to 0 must replace the 1, not add to it.
  EXPECT_EQ(Ask(reg, 0x88, "pw;34;0;").code, "0000");
  EXPECT_EQ(Ask(reg, 0x89, "pw;34;").data, "0;");
}

}  // namespace

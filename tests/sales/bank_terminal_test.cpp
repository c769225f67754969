// The bank terminal link against the terminal simulator over a pseudo-terminal.
#include "sales/bank_terminal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/bank_terminal_sim.h"
#include "support/settling_clock.h"

namespace {

using sales::BankOutcome;
using sales::BankTerminalLink;
using Fault = sim::BankTerminal::Fault;
using Step = sim::BankTerminal::Step;

// Runs payments through a BankTerminalLink over a pseudo-terminal with a simulated terminal at the
// far end, and checks both the result the caller gets and the messages that arrive there. The
// first tests need no port and cover the message helpers alone. The fixture tests share one port
// record, one link and one simulator within a test, so faults, replies and the log of received
// messages carry over from one payment to the next. A payment goes opening request, reply,
// acknowledge, purchase request, reply, acknowledge, and Pay opens the port before it.
const QString kPaymentFailed = QStringLiteral("Ошибка оплаты банковской картой!");

std::string F(const std::vector<std::string>& fields) { return sim::BankTerminal::Fields(fields); }

// Waits shortened a hundredfold; stretched, any wait that runs out outlasts the test's
// time-out. Remembers every wait asked for.
class TestClock : public testsupport::SettlingClock {
 public:
  TestClock() : SettlingClock(100) {}
  // Notes the unscaled wait before changing it, so tests can ask for the production constants.
  // Stretched waits become twenty times longer instead of shorter. The method is const, hence the
  // mutable list.
  int TimeoutMs(int ms) const override {
    asked_.push_back(ms);
    return stretched ? ms * 20 : SettlingClock::TimeoutMs(ms);
  }
  bool Asked(int ms) const { return std::find(asked_.begin(), asked_.end(), ms) != asked_.end(); }
  bool stretched = false;

 private:
  mutable std::vector<int> asked_;
};

// The real calls, one of which can be made to fail.
class FailingCalls : public sales::BankPortCalls {
 public:
  // The trailing underscores keep the enumerators from clashing with the methods of the same names
  // in this class.
  enum Step { None, GetState_, SetState_, SetTimeouts_ } failing = None;
  int closes = 0;
  // The test comes first, so a failing step returns false without making the real call and leaves
  // s untouched.
  bool GetState(int h, termios& s) override { return failing != GetState_ && BankPortCalls::GetState(h, s); }
  bool SetState(int h, const termios& s) override { return failing != SetState_ && BankPortCalls::SetState(h, s); }
  bool SetTimeouts(int h, const termios& s) override {
    return failing != SetTimeouts_ && BankPortCalls::SetTimeouts(h, s);
  }
  void Close(int h) override {
    // Counts the close and still passes it on; otherwise the descriptor would stay open and the
    // exclusive port could not be opened again by the next case.
    ++closes;
    BankPortCalls::Close(h);
  }
};

class BankTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    // The link was built with this record before the name was known. That works because the name
    // is read when the port is opened, which also lets tests change it later.
    port.BankPortName = QString::fromStdString(server.SlavePath());
    link.SetWaitCallback([this] { ++waitCalls; });
  }
  // The payloads the terminal got, once n of them have come.
  std::vector<std::string> Received(size_t n) {
    // n counts from the start of the test, since the log is not emptied between payments. A
    // time-out is reported but whatever has come is still returned, so callers check the size
    // before indexing.
    EXPECT_TRUE(terminal.WaitForReceived(n, 5000));
    return terminal.Received();
  }
  sales::CardPurchaseResult Pay(const QString& amount = QStringLiteral("12.5"),
                                sales::CardLines lines = sales::CardLines::Printed) {
    // Opening is part of each payment here because a failed payment closes the port behind it.
    EXPECT_EQ(link.OpenBankPort(), BankOutcome::Ok);
    return link.RunCardPurchase(amount, lines);
  }

  // The order of these members matters: the clock must exist before it is installed, the terminal
  // before the server that takes its feeder, and the port before the link that refers to it.
  // Destruction runs the other way, so the link goes first.
  TestClock clock;
  platform::ScopedClock scopedClock{&clock};
  sim::BankTerminal terminal;
  sim::PtyServer server{terminal.Feeder()};
  sales::BankTerminalPort port;
  BankTerminalLink link{port};
  int waitCalls = 0;
};

const std::string kOpeningRequest("\x12");
const std::string kAck("\x06");

TEST(BankTerminalMessages, PurchaseRequestIsItsLengthThenTheFieldsInOrder) {
  // The length is passed explicitly because the text begins with a NUL. The two length bytes hold
  // 0x0027, which is 39 payload bytes, and 39 + 2 gives the 41.
  const std::string expected(
      "\x00\x27\x02\x30\x30\x3D\x31\x32\x33\x1C\x30\x33\x3D\x53\x1C\x30\x35\x3D\x31\x32\x35\x30\x1C\x35\x32"
      "\x3D\x39\x38\x30\x1C\x35\x33\x3D\x55\x41\x48\x1C\x36\x31\x3D\x31",
      41);
  EXPECT_EQ(sales::TerminalMessage(sales::PurchasePayload("123", "1250")), expected);
  // A payload over 255 bytes shows the byte order: 300 is 1 * 256 + 44, so 01 comes before 2C.
  EXPECT_EQ(sales::TerminalMessage(std::string(300, 'x')).substr(0, 2), std::string("\x01\x2C"));
}

// A missing tag and a tag with an empty value both give an empty string, so a caller cannot tell
// the two apart by the result.
TEST(BankTerminalMessages, FieldValueMatchesATagOnlyAtAFieldStart) {
  struct Case {
    std::string payload, tag, value;
  } cases[] = {
      {F({"00=7", "01=567890", "02=TEXT", "04=DEBIT"}), "00", "7"},
      {F({"00=7", "01=567890", "02=TEXT", "04=DEBIT"}), "01", "567890"},
      {F({"00=7", "01=567890", "02=TEXT", "04=DEBIT"}), "04", "DEBIT"},  // the last runs to the end
      {F({"39=1", "58=000123", "60=X"}), "58", "000123"},
      {F({"02=A58=9", "58=77"}), "58", "77"},  // a tag inside a value is no field
      {F({"01=X00=5"}), "00", ""},
      {F({"02=a=b"}), "02", "a=b"},
      {F({"58=", "60=X"}), "58", ""},
      {F({"00=7"}), "58", ""},
      {std::string("00=7\0\x1C" "58=1", 9), "58", ""},  // the text ends at its first NUL
      {"", "00", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sales::TerminalFieldValue(c.payload, c.tag), c.value) << c.payload << " tag " << c.tag;
}

TEST(BankTerminalMessages, AmountForTheTerminalIsInKopecks) {
  // 0.29 guards the rounding: as a double, 0.29 * 100 falls just below 29, and cutting off the
  // fraction would give 28. Spaces around the number are accepted.
  const std::pair<const char*, const char*> good[] = {
      {"12.50", "1250"}, {"12.5", "1250"}, {"12", "1200"}, {"0.29", "29"}, {" 3.07 ", "307"}, {"0", "0"},
      {"1234567.89", "123456789"}};
  for (const auto& [text, kopecks] : good) {
    const std::optional<std::string> amount = sales::TerminalAmount(QString::fromLatin1(text));
    // Stops the test here, since the next line reads the optional's value.
    ASSERT_TRUE(amount.has_value()) << text;
    EXPECT_EQ(*amount, kopecks) << text;
  }
  // A refused text gives no value at all rather than zero, because "0" is itself a valid amount.
  // The decimal comma is refused too, and 1e400 is beyond the range of a double.
  for (const char* text : {"-1", "-0.01", "1,50", "", "abc", "12.5.0", "1e400"})
    EXPECT_FALSE(sales::TerminalAmount(QString::fromLatin1(text)).has_value()) << text;
}

TEST_F(BankTerminalTest, OpenRefusesWhatIsNoTerminalDevice) {
  for (const char* name : {"", "no-such-port", "null", "/tmp", "../../etc/passwd"}) {
    port.BankPortName = QString::fromLatin1(name);
    // Cleared each time so that the non-zero check below proves this attempt set the error, not
    // the one before it.
    port.BankPortError = 0;
    const BankOutcome outcome = link.OpenBankPort();
    EXPECT_EQ(outcome, BankOutcome::BadHandle) << name;
    EXPECT_EQ(sales::BankOutcomeMessage(outcome), QStringLiteral("Неверный HANDLE порта!"));
    EXPECT_NE(port.BankPortError, 0) << name;
    EXPECT_LT(port.BankPortHandle, 0) << name;
    EXPECT_FALSE(link.IsOpen());
  }
  // "\\.\" in front names the same device.
  port.BankPortName = QStringLiteral("\\\\.\\") + QString::fromStdString(server.SlavePath());
  EXPECT_EQ(link.OpenBankPort(), BankOutcome::Ok);
  // Exclusive: a second holder is refused while the payment has the port.
  sales::BankTerminalPort other;
  other.BankPortName = port.BankPortName;
  // The first link is still open at this point; the second has its own record and shares only the
  // device name.
  BankTerminalLink second(other);
  EXPECT_EQ(second.OpenBankPort(), BankOutcome::BadHandle);
}

TEST_F(BankTerminalTest, EachFailingSetUpStepHasItsMessageAndClosesThePort) {
  const struct {
    FailingCalls::Step step;
    BankOutcome outcome;
    const char* message;
  } cases[] = {
      {FailingCalls::GetState_, BankOutcome::GetCommStateFailed, "Неверный результат GetCommState!"},
      {FailingCalls::SetState_, BankOutcome::SetCommStateFailed, "Неверный результат SetCommState!"},
      {FailingCalls::SetTimeouts_, BankOutcome::SetCommTimeoutsFailed, "Неверный результат SetCommTimeouts!"},
  };
  for (const auto& c : cases) {
    FailingCalls calls;
    calls.failing = c.step;
    // Shares the fixture's port record and swaps only the calls, so the device itself is good and
    // the chosen step is the one reason for the failure.
    BankTerminalLink failing(port, &calls);
    const BankOutcome outcome = failing.OpenBankPort();
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(sales::BankOutcomeMessage(outcome), QString::fromUtf8(c.message));
    EXPECT_FALSE(failing.IsOpen());
    // Checked while the link still exists, so the one close comes from the failed opening and not
    // from the destructor.
    EXPECT_EQ(calls.closes, 1);
    // The result flag is checked for the first two steps only; its value after failing time-outs
    // is left open here.
    if (c.step != FailingCalls::SetTimeouts_) {
      EXPECT_FALSE(port.BankPortResult);
    }
  }
  // The port was let go each time.
  EXPECT_EQ(link.OpenBankPort(), BankOutcome::Ok);
}

TEST_F(BankTerminalTest, PurchaseGivesTheCardAndTheTransactionAndWaitsForNothingItHas) {
  clock.stretched = true;  // a wait run out would outlast the test
  const sales::CardPurchaseResult result = Pay(QStringLiteral("12.5"));
  ASSERT_TRUE(result.Succeeded);
  EXPECT_EQ(result.Outcome, BankOutcome::Ok);
  // The same value has to come back as the first argument of the purchase payload checked below.
  EXPECT_EQ(result.EchoValue, "7");
  EXPECT_EQ(result.CardNumberTail, "567890");
  EXPECT_EQ(result.CardInfoLine, "TEXT");
  EXPECT_EQ(result.CardLabel, "DEBIT");
  EXPECT_EQ(result.TransactionId, "000123");
  // The two acknowledges answer the opening reply and the purchase reply, so each reply is
  // confirmed before the payment moves on.
  EXPECT_EQ(Received(4), (std::vector<std::string>{kOpeningRequest, kAck, sales::PurchasePayload("7", "1250"), kAck}));
  // The port stays open for the register's commands until the caller closes it.
  EXPECT_TRUE(link.IsOpen());
  // Closing leaves the old number in the record, so IsOpen and not the handle tells whether the
  // port is open.
  const int handle = port.BankPortHandle;
  link.CloseBankPort();
  EXPECT_FALSE(link.IsOpen());
  EXPECT_EQ(port.BankPortHandle, handle);
}

TEST_F(BankTerminalTest, TerminalFaultsEndThePaymentWithItsMessage) {
  // The counts show how far the payment got: 1 is the opening request alone, 3 adds its
  // acknowledge and the purchase request. A decline is a well-formed reply, so it is acknowledged
  // before it ends the payment, which makes 4.
  const struct {
    Step step;
    Fault fault;
    BankOutcome outcome;
    size_t received;  // the program's messages the terminal got
  } cases[] = {
      {Step::Opening, Fault::NoAck, BankOutcome::NoAcknowledge, 1},
      {Step::Opening, Fault::WrongAck, BankOutcome::NoAcknowledge, 1},
      {Step::Opening, Fault::Silence, BankOutcome::TerminalSilent, 1},
      {Step::Opening, Fault::NoReply, BankOutcome::TerminalSilent, 1},
      {Step::Opening, Fault::LongLength, BankOutcome::CutShort, 1},
      {Step::Opening, Fault::HugeLength, BankOutcome::BadLength, 1},
      {Step::Purchase, Fault::NoAck, BankOutcome::NoAcknowledge, 3},
      {Step::Purchase, Fault::WrongAck, BankOutcome::NoAcknowledge, 3},
      {Step::Purchase, Fault::Silence, BankOutcome::TerminalSilent, 3},
      {Step::Purchase, Fault::NoReply, BankOutcome::TerminalSilent, 3},
      {Step::Purchase, Fault::LongLength, BankOutcome::CutShort, 3},
      {Step::Purchase, Fault::HugeLength, BankOutcome::BadLength, 3},
      {Step::Purchase, Fault::Decline, BankOutcome::Declined, 4},
  };
  // Running total of messages from earlier cases. The six opening faults leave 6, so the first
  // purchase fault waits for 6 + 3 = 9.
  size_t before = 0;
  for (const auto& c : cases) {
    // A fault stays set until replaced, so both steps are reset before the one under test is
    // chosen.
    terminal.SetFault(Step::Opening, Fault::None);
    terminal.SetFault(Step::Purchase, Fault::None);
    terminal.SetFault(c.step, c.fault);
    const sales::CardPurchaseResult result = Pay();
    const std::string label = "case " + std::to_string(static_cast<int>(c.fault)) +
                              (c.step == Step::Opening ? " opening" : " purchase");
    EXPECT_FALSE(result.Succeeded) << label;
    EXPECT_EQ(result.Outcome, c.outcome) << label;
    EXPECT_EQ(sales::BankOutcomeMessage(result.Outcome), kPaymentFailed) << label;
    // Values already read from a good opening reply must not leak out of a payment that failed at
    // the purchase.
    EXPECT_TRUE(result.EchoValue.empty() && result.CardLabel.empty() && result.TransactionId.empty()) << label;
    // The failed payment closes the port itself, which is what lets the next Pay open it.
    EXPECT_FALSE(link.IsOpen()) << label;
    const std::vector<std::string> got = Received(before + c.received);
    // An assert, because got[before] below would run past the end if the message were missing.
    ASSERT_EQ(got.size(), before + c.received) << label;
    EXPECT_EQ(got[before], kOpeningRequest) << label;
    before = got.size();
  }
}

TEST_F(BankTerminalTest, WaitsAreBoundedAndCallBackMeanwhile) {
  // No answer to the opening request: one read's time-out, not the card's.
  terminal.SetFault(Step::Opening, Fault::Silence);
  EXPECT_EQ(Pay().Outcome, BankOutcome::TerminalSilent);
  EXPECT_TRUE(clock.Asked(sales::kBankReadTimeoutMs));
  // The clock's list is not cleared within a test, so this absence has to be checked before the
  // second payment asks for the card's wait.
  EXPECT_FALSE(clock.Asked(sales::kBankCardWaitMs));
  EXPECT_GT(waitCalls, 0);

  // Acknowledged, then no card: the card's wait, pumping all along.
  terminal.SetFault(Step::Opening, Fault::NoReply);
  // Reset so that the count below belongs to the second payment alone.
  waitCalls = 0;
  EXPECT_EQ(Pay().Outcome, BankOutcome::TerminalSilent);
  EXPECT_TRUE(clock.Asked(sales::kBankCardWaitMs));
  EXPECT_GT(waitCalls, 10);
}

TEST_F(BankTerminalTest, ReplyLengthsUpToTheBufferAreTaken) {
  const struct {
    size_t length;
    BankOutcome outcome;
  } cases[] = {{0, BankOutcome::Ok}, {1000, BankOutcome::Ok}, {1001, BankOutcome::BadLength}};
  for (const auto& c : cases) {
    std::string reply = c.length ? F({"00=7", "04=VISA", "02="}) : "";
    // The last field runs to the end, so the padding becomes its value. The text before it takes 4
    // + 1 + 7 + 1 + 3 = 16 bytes, which leaves 984 for the 1000-byte reply.
    reply.resize(c.length, 'x');
    terminal.SetOpeningReply(reply);
    const sales::CardPurchaseResult result = Pay();
    EXPECT_EQ(result.Outcome, c.outcome) << c.length;
    if (c.length == 1000) {
      EXPECT_EQ(result.CardInfoLine.size(), 1000u - 16u);
    }
    // A successful payment leaves the port open, and the next Pay opens it afresh.
    link.CloseBankPort();
  }
}

TEST_F(BankTerminalTest, AnAcknowledgeCountsByItsLastByte) {
  // The two bytes in front are noise; only the closing 06 makes this an acknowledge.
  terminal.SetAcknowledge(std::string("\xAA\xBB\x06", 3));
  EXPECT_TRUE(Pay().Succeeded);
}

TEST_F(BankTerminalTest, TextsForTheRegisterWithSeparatorsOrControlBytesAreRefused) {
  // A bad card field stops after the opening request and its acknowledge, hence 2. A bad
  // transaction number is found only after the purchase reply was acknowledged, hence 4.
  const struct {
    std::string opening, purchase, tag;
    size_t received;
  } cases[] = {
      {F({"00=7", "01=567890", "02=A;B", "04=DEBIT"}), F({"58=1"}), "02", 2},
      {F({"00=7", "01=5678\r", "02=TEXT", "04=DEBIT"}), F({"58=1"}), "01", 2},
      {F({"00=7", "01=567890", "02=TEXT", "04=DE\x01"}), F({"58=1"}), "04", 2},
      {F({"00=7"}), F({"39=1", "58=12;3"}), "58", 4},
      {F({"00=7"}), F({"58=12\n"}), "58", 4},
  };
  size_t before = 0;
  for (const auto& c : cases) {
    // Both replies are set in every case because the simulator keeps the previous ones.
    terminal.SetOpeningReply(c.opening);
    terminal.SetPurchaseReply(c.purchase);
    const sales::CardPurchaseResult result = Pay();
    EXPECT_FALSE(result.Succeeded) << c.tag;
    EXPECT_EQ(result.Outcome, BankOutcome::UnsafeTerminalData) << c.tag;
    EXPECT_EQ(result.RefusedTag, c.tag);
    EXPECT_TRUE(result.TransactionId.empty() && result.CardInfoLine.empty());
    // Only the start is compared; the text goes on after the tag.
    EXPECT_TRUE(sales::BankOutcomeMessage(result.Outcome, result.RefusedTag)
                    .startsWith(kPaymentFailed + QStringLiteral("\nПоле ") + QString::fromStdString(c.tag)));
    EXPECT_FALSE(link.IsOpen());
    // Card fields are refused before the purchase request goes out.
    const std::vector<std::string> got = Received(before + c.received);
    EXPECT_EQ(got.size(), before + c.received) << c.tag;
    before = got.size();
  }
  // Card lines that are not printed are not looked at.
  terminal.SetOpeningReply(F({"00=7", "02=A;B"}));
  terminal.SetPurchaseReply(F({"58=9"}));
  // With the lines left out, the same separator that was refused above passes and is handed back
  // unchanged, so the caller must not send it on to the register.
  const sales::CardPurchaseResult result = Pay(QStringLiteral("1"), sales::CardLines::LeftOut);
  EXPECT_TRUE(result.Succeeded);
  EXPECT_EQ(result.CardInfoLine, "A;B");
}

TEST_F(BankTerminalTest, NothingIsSentWithoutAnOpenPortOrForABadAmount) {
  EXPECT_EQ(link.RunCardPurchase(QStringLiteral("1.00")).Outcome, BankOutcome::BadHandle);
  // The port is opened by Pay before the amount is looked at, so the refusal also has to close it.
  for (const char* amount : {"-5", "1,50", ""}) {
    const sales::CardPurchaseResult result = Pay(QString::fromLatin1(amount));
    EXPECT_EQ(result.Outcome, BankOutcome::BadAmount) << amount;
    EXPECT_EQ(sales::BankOutcomeMessage(result.Outcome), QStringLiteral("Ошибочный тип оплаты"));
    EXPECT_FALSE(link.IsOpen());
  }
  // The first message the terminal ever gets is this payment's.
  EXPECT_TRUE(Pay(QStringLiteral("12")).Succeeded);
  // Compares the whole log from the start of the test, so a byte sent by one of the refused
  // payments would show up as an extra message.
  EXPECT_EQ(Received(4), (std::vector<std::string>{kOpeningRequest, kAck, sales::PurchasePayload("7", "1200"), kAck}));
}

TEST_F(BankTerminalTest, PortTestLeavesThePortClosedAndPaymentsAt9600) {
  EXPECT_FALSE(sales::TestOpenTerminalPort(port, QStringLiteral("no-such-port"), 9600));
  EXPECT_NE(port.BankPortError, 0);

  const QString name = QString::fromStdString(server.SlavePath());
  ASSERT_TRUE(sales::TestOpenTerminalPort(port, QStringLiteral("\\\\.\\") + name, 115200));
  // The prefix is stripped before the name is stored.
  EXPECT_EQ(port.BankPortName, name);
  // The record still holds the settings of the port test after it has closed the port, so a
  // payment must set its own and not rely on what it finds.
  EXPECT_EQ(cfgetospeed(&port.BankPortDcb), static_cast<speed_t>(B115200));
  EXPECT_EQ(port.BankPortTimeouts.readTotalConstant, sales::kBankTestReadTimeoutMs);
  EXPECT_TRUE(port.BankPortResult);

  // Closed again: the payment opens it, at its own speed and time-outs.
  ASSERT_EQ(link.OpenBankPort(), BankOutcome::Ok);
  EXPECT_EQ(cfgetospeed(&port.BankPortDcb), static_cast<speed_t>(B9600));
  // The mask picks out data size, parity and stop bits; CS8 alone means eight data bits, no parity
  // and one stop bit.
  EXPECT_EQ(port.BankPortDcb.c_cflag & (CSIZE | PARENB | CSTOPB), static_cast<tcflag_t>(CS8));
  EXPECT_EQ(port.BankPortTimeouts.readTotalConstant, sales::kBankReadTimeoutMs);
}

}  // namespace

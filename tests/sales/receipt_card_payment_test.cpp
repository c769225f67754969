// The fiscal receipt workbench's payment against the register simulator and the bank
// terminal simulator: which payments go through the terminal, a card payment end to end,
// the terminal's refusals, failures after the card was charged, and the two check boxes.
#include "support/window_fixture.h"

#include "sales/receipt_window.h"
#include "session/access_password.h"
#include "session/session_state.h"
#include "sim/bank_terminal_sim.h"
#include "status/status_bytes.h"

namespace windowtest {
namespace {

using Fault = sim::BankTerminal::Fault;
using Step = sim::BankTerminal::Step;

// Expected first whenever a payment takes the card route, even with a typed transaction id that
// never reaches the terminal.
const QString kAttention = QStringLiteral("Внимание! Банковский терминал!");
const QString kPaymentFailed = QStringLiteral("Ошибка оплаты банковской картой!");
// The one-byte acknowledge the program sends between messages; TerminalRequests() filters it out.
const std::string kAck("\x06");

// The tail is cut after four characters and a blank is put there, even when nothing follows:
// "123456" gives "1234 56", "12" gives "12 ", and an empty tail leaves two blanks at the end. The
// label gets " CARD" appended.
TEST(ReceiptCardLines, NumberTailGetsABlankBeforeItsFifthCharacter) {
  struct Case {
    const char* tail;
    const char* line;
  };
  for (const Case& c : {Case{"123456", "**** **** 1234 56"}, Case{"1234", "**** **** 1234 "},
                        Case{"12", "**** **** 12 "}, Case{"", "**** ****  "}}) {
    sales::CardPurchaseResult card;
    card.CardLabel = "DEBIT";
    card.CardNumberTail = c.tail;
    card.CardInfoLine = "TEXT";
    EXPECT_EQ(sales::CardLinesOf(card), (std::vector<std::string>{"DEBIT CARD", c.line, "TEXT"})) << c.tail;
  }
}

// Runs the workbench between two simulators: the register from the base fixture and a bank
// terminal behind a pseudo-terminal. Pay() drives one payment, and the other helpers read what
// each side received.
class CardPaymentTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no payment is tried without a
    // terminal port.
    ASSERT_TRUE(terminalServer_.ok());
    // Four types give the combo box the items 0 to 3 that the tests select. Version 5.02 with an
    // empty journal mode is enough for card payments, so a test that wants the cash route must
    // change them.
    status::SetPaymentTypeCount(4);
    session::State().VersionText = QStringLiteral("5.02");
    session::State().ElJournalMode.clear();
  }

  // Opens a receipt, then pays `amount` with payment type `type`; returns what the
  // register got for the payment.
  std::vector<sim::Request> Pay(int type, const QString& amount, std::function<void()> before = {}) {
    std::vector<sim::Request> sent;
    {
      // A test may call Pay() several times. The receipt left open would make the next opening
      // fail, and old entries would mix with the ones Payments() returns.
      auto lock = reg_.Lock();
      reg_.State().sales.fiscalOpen = false;
      reg_.State().sales.payments.clear();
    }
    ShowModal(Form21, [&] {
      // The port and the check boxes are set on every call because the form keeps its values
      // between calls; `before` can then override them.
      Form21->BankTerminalPort.BankPortName = QString::fromStdString(terminalServer_.SlavePath());
      Form21->CheckBox3->setChecked(false);
      Form21->CheckBox4->setChecked(false);
      Form21->Button1Click();
      Form21->ComboBox1->setCurrentIndex(type);
      Form21->Edit8->setText(amount);
      // Runs after the receipt is open and the fields are filled, so it can silence the register
      // or change a reply without disturbing the opening.
      if (before) before();
      // Messages and requests from the opening and from `before` are dropped, so only those of the
      // payment are left.
      presenter_.clear();
      TakeRequests();
      // click() does nothing on a disabled button, so this also needs the payment button to be
      // enabled.
      Form21->Button8->click();
      sent = TakeRequests();
    });
    return sent;
  }

  // Keeps only the data of the requests, so that a whole sequence can be compared in one
  // expectation.
  static std::vector<std::string> Texts(const std::vector<sim::Request>& requests) {
    std::vector<std::string> texts;
    for (const sim::Request& r : requests) texts.push_back(r.data);
    return texts;
  }
  static std::string Pwd() { return session::DefaultAccessPasswordCp1251(); }
  // The data of a 61h line.
  static std::string Line(const char* utf8) { return Pwd() + ";" + W(utf8) + ";"; }
  std::vector<std::string> Payments() {
    // The list is copied while the lock is held, so the caller can use it after the lock is gone.
    auto lock = reg_.Lock();
    return reg_.State().sales.payments;
  }
  // What the terminal got: its messages without the program's acknowledges.
  std::vector<std::string> TerminalRequests() const {
    std::vector<std::string> requests;
    for (const std::string& payload : terminal_.Received())
      if (payload != kAck) requests.push_back(payload);
    return requests;
  }
  // The register's last reply to a 61h is its error `code` from the `nth` line on.
  void RefuseLinesFrom(int nth, const std::string& code) {
    // The counter is shared because the handler outlives this call and may be copied. It is raised
    // before the comparison: with `nth` 2 the first line gets "0000", and the second and all later
    // ones get the code.
    auto count = std::make_shared<int>(0);
    reg_.On(0x61, [count, nth, code](sim::Register& r, const sim::Request&) {
      return sim::MakeReply(r, {}, ++*count >= nth ? code : "0000");
    });
  }

  // Must stay declared before terminalServer_, whose initializer uses its feeder. Members are
  // destroyed in reverse order, so the server goes before the terminal it feeds from.
  sim::BankTerminal terminal_;
  sim::PtyServer terminalServer_{terminal_.Feeder()};
};

TEST_F(CardPaymentTest, CardPaymentRunsTheTerminalThenTheRegistersRecord) {
  // The same amount takes two forms: the terminal gets it in hundredths as "1250", the register
  // gets the typed "12.5" unchanged.
  const std::vector<sim::Request> sent = Pay(3, QStringLiteral("12.5"));

  const std::vector<std::string> terminal = TerminalRequests();
  ASSERT_EQ(terminal.size(), 2u);
  EXPECT_EQ(terminal[0], "\x12");
  EXPECT_EQ(terminal[1], sales::PurchasePayload("7", "1250"));
  // Three card lines come before the payment record 0x78 and four signature lines after it.
  // Printing starts only once the terminal has approved the purchase, as its reply supplies the
  // texts and the transaction id.
  EXPECT_EQ(Codes(sent), (std::vector<int>{0x61, 0x61, 0x61, 0x78, 0x61, 0x61, 0x61, 0x61}));
  EXPECT_EQ(Texts(sent), (std::vector<std::string>{
                             Line("DEBIT CARD"), Line("**** **** 5678 90"), Line("TEXT"), Pwd() + ";3;12.5;000123;",
                             Line("ПІДПИС"), Line("КАСИРА . . . . . . . . "), Line("ПІДПИС"),
                             Line("КЛІЄНТА. . . . . . . . ")}));
  EXPECT_EQ(Payments(), std::vector<std::string>{"3;12.5;000123;"});
  EXPECT_EQ(presenter_.messages(), QStringList{kAttention});
  EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0000"));
  EXPECT_TRUE(Form21->Button16->isEnabled());
  // The last reply kept is that of the final signature line, not that of the payment record.
  ASSERT_NE(session::State().LastReply, nullptr);
  EXPECT_EQ(session::State().LastReply->Command, 0x61);

  // The port was closed: the next payment opens it again, still at 9600 baud.
  EXPECT_EQ(Codes(Pay(2, QStringLiteral("1.00"))).size(), 8u);
  EXPECT_EQ(cfgetospeed(&Form21->BankTerminalPort.BankPortDcb), static_cast<speed_t>(B9600));
}

// Type 0 goes as 0x67 whatever the version. Another type goes to the terminal if the version text
// contains a fitting number, as in "ver 4.01 b", or if the journal mode is exactly "КСЕФ"; the
// lower-case spelling does not count.
TEST_F(CardPaymentTest, CardsOnlyForOtherTypesOnRegistersThatTakeThem) {
  struct Case {
    const char* version;
    const char* elJournal;
    int type;
    bool byCard;
  };
  const Case cases[] = {{"5.02", "", 0, false},      {"3.01", "", 3, false},        {"3.01", "КСЕФ", 3, true},
                        {"3.01", "ксеф", 3, false}, {"ver 4.01 b", "", 1, true}, {"5.03", "", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + c.elJournal + " " + std::to_string(c.type));
    session::State().VersionText = QString::fromUtf8(c.version);
    session::State().ElJournalMode = QString::fromUtf8(c.elJournal);
    // The terminal keeps its messages across the loop, so each case compares the growth: two for a
    // card payment, the opening and the purchase, and none otherwise.
    const size_t terminalBefore = TerminalRequests().size();
        const std::vector<sim::Request> sent = Pay(c.type, QStringLiteral("2.00"));
    ASSERT_FALSE(sent.empty());
    // The last request tells the routes apart: a card payment ends with a signature line, a cash
    // one with 0x67.
    EXPECT_EQ(sent.back().cmd, c.byCard ? 0x61 : 0x67);
    EXPECT_EQ(TerminalRequests().size(), terminalBefore + (c.byCard ? 2 : 0));
    EXPECT_EQ(presenter_.messages(), c.byCard ? QStringList{kAttention} : QStringList{});
  }
}

// The card lines wait for the terminal's approval, so a failure on its side must leave the
// register without a single request.
TEST_F(CardPaymentTest, TerminalFailuresSendNothingToTheRegister) {
  struct Case {
    const char* name;
    // Gets both the terminal and the form's port, since a case may break either end.
    std::function<void(sim::BankTerminal&, sales::BankTerminalPort&)> arrange;
    QString message;
  };
  const Case cases[] = {
      {"no port name", [](sim::BankTerminal&, sales::BankTerminalPort& port) { port.BankPortName.clear(); },
       QStringLiteral("Неверный HANDLE порта!")},
      {"declined", [](sim::BankTerminal& t, sales::BankTerminalPort&) { t.SetFault(Step::Purchase, Fault::Decline); },
       kPaymentFailed},
      {"wrong acknowledge",
       [](sim::BankTerminal& t, sales::BankTerminalPort&) { t.SetFault(Step::Opening, Fault::WrongAck); },
       kPaymentFailed},
      {"card label with ';'",
       [](sim::BankTerminal& t, sales::BankTerminalPort&) {
         t.SetOpeningReply(sim::BankTerminal::Fields({"00=7", "01=5678", "02=TEXT", "04=DE;BIT"}));
       },
       kPaymentFailed + QStringLiteral("\nПоле 04 ответа терминала содержит ';' или управляющий символ.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own terminal and server, so a fault or a changed reply does not carry over
    // to the next one.
    sim::BankTerminal terminal;
    sim::PtyServer server(terminal.Feeder());
        const std::vector<sim::Request> sent = Pay(3, QStringLiteral("12.50"), [&] {
      // Set before `arrange`, because the first case clears this name again.
      Form21->BankTerminalPort.BankPortName = QString::fromStdString(server.SlavePath());
      c.arrange(terminal, Form21->BankTerminalPort);
    });
    EXPECT_TRUE(sent.empty()) << sent.size();
    EXPECT_EQ(presenter_.messages(), (QStringList{kAttention, c.message}));
    EXPECT_TRUE(Payments().empty());
  }
}

// A negative amount, a decimal comma and an empty text are refused before the terminal warning
// appears, so the only message is the amount's own.
TEST_F(CardPaymentTest, AmountsTheTerminalCannotTakeStopBeforeIt) {
  for (const QString& amount : {QStringLiteral("-5.00"), QStringLiteral("1,50"), QString()}) {
    SCOPED_TRACE(amount.toStdString());
        EXPECT_TRUE(Pay(3, amount).empty());
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибочный тип оплаты")});
  }
  EXPECT_TRUE(TerminalRequests().empty());
}

// A charge the register did not record says so, with the bank's transaction id; a
// signature line that fails after the record gets the payment's own messages.
TEST_F(CardPaymentTest, FailuresAfterTheChargeAreReported) {
  // Only the beginning is fixed; the reason for the register's failure follows it, so the messages
  // are compared with startsWith.
  const QString charged =
      QStringLiteral("Ошибка оплаты чека банковской картой!\nКарта оплачена на терминале (транзакция 000123), "
                     "но регистратор не записал оплату:\n  ");
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<int> sent;
    QString message;  // beginning of the message after the terminal's warning
    QString code;
  };
  const Case cases[] = {
      {"78h refused", [this] { Answer(0x78, "0105"); },
       {0x61, 0x61, 0x61, 0x78}, charged, QStringLiteral("0105")},
      {"second card line refused", [this] { RefuseLinesFrom(2, "000B"); },
       {0x61, 0x61}, charged, QStringLiteral("000B")},
      {"78h unanswered, no lines",
       [this] {
         Form21->CheckBox4->setChecked(true);
         Silence();
       },
       {0x78}, charged, QString()},
      {"third signature line refused", [this] { RefuseLinesFrom(6, "000B"); },
       {0x61, 0x61, 0x61, 0x78, 0x61, 0x61, 0x61}, QStringLiteral("Ошибка оплаты чека банковской картой"),
       QStringLiteral("000B")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the standard handlers back, since those set by Answer or RefuseLinesFrom would
    // otherwise still refuse in the next case.
    sim::RegisterDefaultCommands(reg_);
        const std::vector<sim::Request> sent = Pay(3, QStringLiteral("12.50"), c.arrange);
    // Only neighbouring 0x78 codes are merged below. Neighbouring 0x61 codes are separate printed
    // lines, and their number is part of the expectation.
    std::vector<int> codes = Codes(sent);
    // An unanswered request is repeated once.
    codes.erase(std::unique(codes.begin(), codes.end(), [](int a, int b) { return a == b && a == 0x78; }), codes.end());
    EXPECT_EQ(codes, c.sent);
    ASSERT_EQ(presenter_.messages().size(), 2);
    EXPECT_EQ(presenter_.messages()[0], kAttention);
    EXPECT_TRUE(presenter_.messages()[1].startsWith(c.message)) << presenter_.messages()[1].toStdString();
    // An unanswered request has no code to compare.
    if (!c.code.isEmpty()) {
      EXPECT_EQ(Form21->Edit7->text(), c.code);
    }
    // Ends the silence of the unanswered case, so the next case can open its receipt.
    reg_.ClearFaults();
  }
}

// With CheckBox3 set the id comes from Edit13, so the terminal is not contacted and no card or
// signature lines are printed.
TEST_F(CardPaymentTest, TypedTransactionIdSendsOnly78h) {
  std::vector<sim::Request> sent = Pay(2, QStringLiteral("12.50"), [] {
    Form21->CheckBox3->setChecked(true);
    Form21->Edit13->setText(QStringLiteral("ABC123"));
  });
  EXPECT_EQ(Texts(sent), std::vector<std::string>{Pwd() + ";2;12.50;ABC123;"});
  EXPECT_EQ(Payments(), std::vector<std::string>{"2;12.50;ABC123;"});
  EXPECT_TRUE(TerminalRequests().empty());

  // An empty id goes as it is; the register's refusal shows nothing and keeps Edit7.
  sent = Pay(2, QStringLiteral("12.50"), [] {
    Form21->CheckBox3->setChecked(true);
    Form21->Edit13->clear();
    // A marker that would be overwritten if the refusal wrote its code there.
    Form21->Edit7->setText(QStringLiteral("1234"));
  });
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].cmd, 0x78);
  EXPECT_EQ(sent[0].data, Pwd() + ";2;12.50;;");
  EXPECT_EQ(presenter_.messages(), QStringList{kAttention});
  EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("1234"));
  ASSERT_NE(session::State().LastReply, nullptr);
  EXPECT_EQ(session::State().LastReply->Command, 0x78);
  // The empty id is field 4 of the data, counting the password as the first. The code is kept in
  // LastReply although the window does not show it.
  EXPECT_EQ(session::State().LastReply->ErrorCode, sim::FieldFormatCode(4));

  // An id that would split the command is refused before anything is sent.
  EXPECT_TRUE(Pay(2, QStringLiteral("12.50"), [] {
                Form21->CheckBox3->setChecked(true);
                Form21->Edit13->setText(QStringLiteral("12;34"));
              }).empty());
  // One message means that even the terminal warning was not shown: the id is checked first.
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.messages()[0].contains(QStringLiteral("Идентификатор транзакции")));
  EXPECT_TRUE(TerminalRequests().empty());
}

TEST_F(CardPaymentTest, LeavingOutTheCardInformationSendsOnly78h) {
  // Card texts that are not printed are not checked either.
  terminal_.SetOpeningReply(sim::BankTerminal::Fields({"00=7", "01=56;78", "02=TEXT", "04=DEBIT"}));
  // With CheckBox4 set, the ';' in field 01 does no harm, as that text never gets into a register
  // command. The terminal still runs in full and supplies the transaction id.
  const std::vector<sim::Request> sent = Pay(1, QStringLiteral("7.25"), [] { Form21->CheckBox4->setChecked(true); });
  EXPECT_EQ(Texts(sent), std::vector<std::string>{Pwd() + ";1;7.25;000123;"});
  EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0000"));
  EXPECT_TRUE(Form21->Button16->isEnabled());
  EXPECT_EQ(presenter_.messages(), QStringList{kAttention});
  ASSERT_EQ(TerminalRequests().size(), 2u);
  EXPECT_EQ(TerminalRequests()[1], sales::PurchasePayload("7", "725"));
}

}  // namespace
}  // namespace windowtest

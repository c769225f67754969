// The cash payout and electronic payment windows against the simulator: their version
// gates, the data texts and command sequences, and the refusals of each step.
#include "support/window_fixture.h"

#include "sales/cash_payout_window.h"
#include "sales/electronic_payment_window.h"
#include "session/session_state.h"
#include "sim/commands.h"

namespace windowtest {
namespace {

// Presses the buttons of the payout window (Form66) and the payment window (Form68), then checks
// the commands the simulated register got, the status shown in Edit11 and the message given to the
// user. The session's version number picks the path: a payout is refused below 5.02, is a single
// command at 5.02 and becomes a three-command receipt from 5.03, while a payment needs 5.03. Tests
// fill the edits, set the version and press inside ShowModal. Register state, scripted answers and
// recorded requests last through a test, so some steps clear them first.
const QString kUnsupported = QStringLiteral("Функционал не поддерживается в данной версии протокола");

class CardPaymentWindowsTest : public WindowTest {
 protected:
  // Sets the session-wide number directly, without asking the register for its version.
  static void SetVersion(double number) { session::State().VersionNumber = number; }

  // The payout of the examples: amount typed with a comma, texts A to F.
  static void FillPayout() {
    // Leaves the password in Edit1 alone, so a test that spoils it has to restore it or do so
    // last.
    Form66->Edit2->setText(QStringLiteral("1"));
    Form66->Edit3->setText(QStringLiteral("100,5"));
    Form66->Edit4->setText(QStringLiteral("2"));
    QLineEdit* texts[] = {Form66->Edit5, Form66->Edit6, Form66->Edit7, Form66->Edit8, Form66->Edit9, Form66->Edit10};
    // Each edit gets its own letter, Edit5 A up to Edit10 F, so two swapped fields would show in
    // the data text.
    for (int i = 0; i < 6; ++i) texts[i]->setText(QString(QChar('A' + i)));
  }

  static void FillPayment() {
    Form68->Edit2->setText(QStringLiteral("2"));
    Form68->Edit3->setText(QStringLiteral("10"));
    Form68->Edit4->setText(QStringLiteral("0,5"));
    QLineEdit* texts[] = {Form68->Edit5, Form68->Edit6, Form68->Edit7, Form68->Edit8, Form68->Edit9, Form68->Edit10};
    for (int i = 0; i < 6; ++i) texts[i]->setText(QString(QChar('A' + i)));
    // These two go out in the order they are filled, Edit13 before Edit12, so the data ends in
    // G;7; despite the numbering.
    Form68->Edit13->setText(QStringLiteral("G"));
    Form68->Edit12->setText(QStringLiteral("7"));
  }

  void OpenRegisterReceipt(int kind) {
    // Changes the simulator's state under its lock and sends no command, so nothing is added to
    // the recorded requests.
    auto lock = reg_.Lock();
    reg_.State().sales.fiscalOpen = true;
    reg_.State().sales.receiptKind = kind;
  }

  std::vector<std::pair<int, std::string>> Sent() {
    std::vector<std::pair<int, std::string>> out;
    // Taking the requests also empties the record, so each call returns only what was sent since
    // the last one. Some tests call it just to discard.
    for (const sim::Request& r : TakeRequests()) out.emplace_back(r.cmd, r.data);
    return out;
  }

  using Sequence = std::vector<std::pair<int, std::string>>;
};

TEST_F(CardPaymentWindowsTest, PayoutMenuItemShowsTheWindow) {
  Form1->N45->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form66")});
  EXPECT_EQ(Form66->windowTitle(), QStringLiteral("Выплата наличности держателям платежных средств"));
  EXPECT_EQ(Form66->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form66->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form66->Edit2->text(), QStringLiteral("1"));
  EXPECT_EQ(Form66->Edit11->text(), QStringLiteral("0000"));
  EXPECT_EQ(Form66->Label10->text(), QStringLiteral(" Код транзакции:"));
  EXPECT_EQ(Form66->Edit5->maxLength(), 30);
  EXPECT_EQ(Form66->Button1->text(), QStringLiteral("Выплатить"));
  // Filled only now, because the checks above look at the values the window opens with.
  FillPayout();
  ShowModal(Form66, [] { SaveScreenshot(Form66, QStringLiteral("Form66")); });
}

TEST_F(CardPaymentWindowsTest, PayoutBelowVersion502IsRefusedUnsent) {
  // 0.0 and 5.01 lie below the gate, the second just under it.
  for (double version : {0.0, 5.01}) {
    SetVersion(version);
    FillPayout();
    ShowModal(Form66, [] { Form66->Button1Click(); });
    EXPECT_EQ(presenter_.lastMessage(), kUnsupported) << version;
    EXPECT_TRUE(Sent().empty()) << version;
  }
}

TEST_F(CardPaymentWindowsTest, PayoutAtVersion502IsOneCommandWithTheOperator) {
  SetVersion(5.02);
  FillPayout();
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_TRUE(presenter_.messages().isEmpty());
  // The typed 100,5 and 2 go out as 100.50 and 2.00, with a point and two decimals. The operator
  // follows the password.
  EXPECT_EQ(Sent(), (Sequence{{0x7A, "135790;1;100.50;2.00;A;B;C;D;E;F;"}}));
  // The register keeps the data without the password.
  EXPECT_EQ(reg_.State().sales.payouts, std::vector<std::string>{"1;100.50;2.00;A;B;C;D;E;F;"});
  EXPECT_EQ(Form66->Edit11->text(), QStringLiteral("0000"));
}

TEST_F(CardPaymentWindowsTest, PayoutFromVersion503IsAPayoutReceipt) {
  // As a number 5.10 is 5.1 and so above 5.03; it must take the same path.
  for (double version : {5.03, 5.10}) {
    SetVersion(version);
    FillPayout();
    Form66->Edit5->clear();  // an empty text is an empty field
    ShowModal(Form66, [] { Form66->Button1Click(); });
    EXPECT_TRUE(presenter_.messages().isEmpty());
    // The payout inside a receipt carries no operator field, unlike the direct one at 5.02. The
    // cleared Edit5 leaves two separators in a row, so B to F keep their positions.
    EXPECT_EQ(Sent(), (Sequence{{0x63, "135790;1;1;16;"},
                                {0x7A, "135790;100.50;2.00;;B;C;D;E;F;"},
                                {0x65, "135790;1;"}}))
        << version;
    // The closed receipt is also what lets the second version open its own.
    EXPECT_FALSE(reg_.State().sales.fiscalOpen);
  }
}

TEST_F(CardPaymentWindowsTest, PayoutRefusalsStopThePressWithTheirMessages) {
  SetVersion(5.02);
  FillPayout();
  OpenRegisterReceipt(0);  // a direct payout is refused inside a receipt
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка выплаты"));
  EXPECT_EQ(Form66->Edit11->text(), QStringLiteral("000B"));

  // At 5.03 a receipt left open refuses the opening: nothing follows it.
  SetVersion(5.03);
  // Drops the direct payout recorded above, so that the count below covers this press alone.
  Sent();
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка открытия чека"));
  // The single request is the refused opening; a payout or a close after it would make the count
  // larger.
  EXPECT_EQ(Sent().size(), 1u);

  // The payout refused inside the receipt: no close is sent, the receipt stays open.
  reg_.State().sales.fiscalOpen = false;
  Answer(0x7A, "0B0C");
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка выплаты наличности"));
  EXPECT_EQ(Form66->Edit11->text(), QStringLiteral("0B0C"));
  const auto sent = Sent();
  ASSERT_EQ(sent.size(), 2u);
  // The first request is the opening and the second the payout; with a size of two there was no
  // close.
  EXPECT_EQ(sent[1].first, 0x7A);
  EXPECT_TRUE(reg_.State().sales.fiscalOpen);

  // Replaces the scripted refusal, so that the press gets past the payout and fails at the close.
  Answer(0x7A, "0000");
  Answer(0x65, "0001");
  // The receipt left open by the refused payout would otherwise stop the opening.
  reg_.State().sales.fiscalOpen = false;
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка закрытия чека"));
}

TEST_F(CardPaymentWindowsTest, PayoutTimeOutsNameTheStep) {
  SetVersion(5.02);
  FillPayout();
  // Stays in force for both presses. The first command sent differs by version, the payout at 5.02
  // and the opening at 5.03, and so does the step the message names.
  Silence();
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Таймаут устройства! Ошибка выплаты!"));
  SetVersion(5.03);
  ShowModal(Form66, [] { Form66->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Таймаут устройства! Ошибка открытия чека!"));
}

TEST_F(CardPaymentWindowsTest, PayoutInputsAreCheckedBeforeAnythingIsSent) {
  SetVersion(5.03);
  // An empty message text matches every message, so those rows check only that one message is
  // shown and nothing is sent. The password row has to stay last: FillPayout does not restore
  // Edit1, and a later row would be refused for the password instead of its own edit.
  const struct {
    QLineEdit* edit;
    const char* text;
    const char* message;  // the start of the message
  } cases[] = {
      {Form66->Edit3, "", "Неверно введенная сумма.\nРазделитель дробной части '.' либо ','"},
      {Form66->Edit3, "1.2.3", "Неверно введенная сумма."},
      {Form66->Edit4, "", "Неверно введенная комиссия.\nРазделитель дробной части '.' либо ','"},
      {Form66->Edit2, "x", ""},
      {Form66->Edit2, "-1", ""},
      {Form66->Edit7, "a;b", ""},
      {Form66->Edit1, "1\n", ""},
  };
  for (const auto& c : cases) {
    FillPayout();
    c.edit->setText(QString::fromUtf8(c.text));
    const qsizetype before = presenter_.messages().size();
    ShowModal(Form66, [] { Form66->Button1Click(); });
    // Exactly one more message: the press stops at the first bad input and does not go on to the
    // others.
    EXPECT_EQ(presenter_.messages().size(), before + 1) << c.text;
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QString::fromUtf8(c.message))) << c.text;
    EXPECT_TRUE(Sent().empty()) << c.text;
  }
}

TEST_F(CardPaymentWindowsTest, PaymentWindowOpensAndShowsItsControls) {
  EXPECT_EQ(Form68->windowTitle(), QStringLiteral("Оплата электронным платежным видом оплаты"));
  EXPECT_EQ(Form68->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form68->Label11->text(), QStringLiteral("Название платежной операции:"));
  EXPECT_EQ(Form68->Label12->text(), QStringLiteral("Указатель на подпись:"));
  EXPECT_EQ(Form68->Edit12->maxLength(), 30);
  EXPECT_EQ(Form68->Button1->text(), QStringLiteral("Оплатить"));
  FillPayment();
  ShowModal(Form68, [] { SaveScreenshot(Form68, QStringLiteral("Form68")); });
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form68")});
}

TEST_F(CardPaymentWindowsTest, PaymentNeedsVersion503) {
  // The receipt is open from the start, so at 5.02 the version is the only thing that can refuse
  // the payment.
  OpenRegisterReceipt(0);
  FillPayment();
  SetVersion(5.02);
  ShowModal(Form68, [] { Form68->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), kUnsupported);
  EXPECT_TRUE(Sent().empty());

  SetVersion(5.03);
  ShowModal(Form68, [] { Form68->Button1Click(); });
  // Still the one message from the refused press; the successful one adds none.
  EXPECT_EQ(presenter_.messages().size(), 1);
  // The typed 10 and 0,5 become 10.00 and 0.50, followed by the six texts, Edit13 and Edit12.
  EXPECT_EQ(Sent(), (Sequence{{0x7B, "135790;2;10.00;0.50;A;B;C;D;E;F;G;7;"}}));
  EXPECT_EQ(reg_.State().sales.electronicPayments.size(), 1u);
  EXPECT_EQ(Form68->Edit11->text(), QStringLiteral("0000"));
}

TEST_F(CardPaymentWindowsTest, PaymentRefusalsAndUncheckedInputs) {
  SetVersion(5.03);
  FillPayment();
  ShowModal(Form68, [] { Form68->Button1Click(); });  // no receipt open
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка оплаты"));
  EXPECT_EQ(Form68->Edit11->text(), QStringLiteral("000B"));

  Silence();
  ShowModal(Form68, [] { Form68->Button1Click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Таймаут устройства! Ошибка оплаты!"));
  // Throws away the commands of the two presses above, so the loop can expect an empty record.
  Sent();

  for (QLineEdit* edit : {Form68->Edit3, Form68->Edit4, Form68->Edit2, Form68->Edit12, Form68->Edit13}) {
    FillPayment();
    // The first four edits are refused when empty. Edit13 is tried with a separator inside, which
    // would shift the fields after it.
    edit->setText(edit == Form68->Edit13 ? QStringLiteral("a;b") : QString());
    const qsizetype before = presenter_.messages().size();
    ShowModal(Form68, [] { Form68->Button1Click(); });
    EXPECT_EQ(presenter_.messages().size(), before + 1) << edit->objectName().toStdString();
    EXPECT_TRUE(Sent().empty()) << edit->objectName().toStdString();
  }
}

}  // namespace
}  // namespace windowtest

// The void-and-close window against the simulator: the buttons and the status bar for each
// receipt state, void and close, the register's state line and the failures.
#include "support/window_fixture.h"

#include "sales/pending_receipt_window.h"
#include "session/access_password.h"
#include "session/session_state.h"
#include "sim/commands.h"
#include "status/status_bytes.h"

namespace windowtest {
namespace {

// The expected status bar texts are kept in one place because the table test and the window tests
// compare them exactly with what the view and the bar return.
const QString kNone = QStringLiteral("Нет открытых чеков");
const QString kNonFiscal = QStringLiteral("Открыт нефискальный чек");
const QString kReturn = QStringLiteral("Открыт чек возврата");
const QString kFiscal = QStringLiteral("Открыт фискальный чек");

// One register status byte with the view expected for it: whether close and void are offered, and
// the bar text.
struct StateRow {
  uint8_t byte2;
  bool close;
  bool voids;
  QString text;
};

// In the table close is enabled exactly when bit 0x04 is set. Bits 0x01 and 0x04 together mean a
// non-fiscal receipt, which can be closed but not voided, and they win over 0x10: 0x15 is
// non-fiscal while 0x14 and 0x11 are returns. Bit 0x10 alone is no receipt.
TEST(PendingReceiptView, EachStatusByteRow) {
  const std::vector<StateRow> rows = {
      {0x05, true, false, kNonFiscal}, {0x15, true, false, kNonFiscal}, {0x00, false, false, kNone},
      {0x10, false, false, kNone},     {0x14, true, true, kReturn},     {0x11, false, true, kReturn},
      {0x04, true, true, kFiscal},     {0x0C, true, true, kFiscal},     {0x01, false, true, kFiscal},
      {0x02, false, true, kFiscal},    {0x08, false, true, kFiscal},    {0x24, true, true, kFiscal},
  };
  for (const StateRow& row : rows) {
    SCOPED_TRACE(row.byte2);
    const sales::PendingReceiptView view = sales::PendingReceiptViewOf(row.byte2);
    EXPECT_EQ(view.closeEnabled, row.close);
    EXPECT_EQ(view.voidEnabled, row.voids);
    EXPECT_EQ(view.text, row.text);
  }
}

class PendingReceiptWindowTest : public WindowTest {
 protected:
  // The default empty action serves tests that only need what opening the window does.
  void WithWindow(std::function<void()> action = [] {}) { ShowModal(Form35, std::move(action)); }
  QString Bar() const { return Form35->StatusBar1->currentMessage(); }
  // Changes the count the simulator reports, not the program's own copy, which is read through
  // status::PaymentTypeCount().
  void SetCount(int count) {
    auto lock = reg_.Lock();
    reg_.State().info.paymentTypeCount = count;
  }
  // Opens a receipt on the simulator the way the workbench does.
  void OpenReceipt(int kind) {
    // The lock covers the sales fields and the status bytes, so no request can be answered between
    // the two changes.
    auto lock = reg_.Lock();
    sim::SalesState& s = reg_.State().sales;
    s.fiscalOpen = true;
    s.receiptKind = kind;
    s.receiptPhase = 1;
    // The window reads the status byte, not these fields, so a direct edit of the sales state
    // shows up only after this call.
    sim::SyncReceiptStatus(reg_);
  }
};

// Goes through the menu item instead of WithWindow, so it also proves that the item opens the
// form. The form's widgets can still be read after the modal run has ended.
TEST_F(PendingReceiptWindowTest, MenuItemShowsTheWindowWithNoReceipt) {
  Form1->N16->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form35")});
  EXPECT_EQ(Form35->windowTitle(), QStringLiteral("Аннулирование и закрытие чека"));
  EXPECT_EQ(Form35->Button2->text(), QStringLiteral("Закрыть чек"));
  EXPECT_EQ(Form35->Button3->text(), QStringLiteral("Аннулировать чек"));
  EXPECT_EQ(Form35->Button4->text(), QStringLiteral("Состояние регистратора"));
  // The first request is the state question; the bar, the buttons and the code in Edit1 all come
  // from its reply.
  EXPECT_EQ(Requests().at(0).cmd, 0x80);
  EXPECT_EQ(Bar(), kNone);
  EXPECT_FALSE(Form35->Button2->isEnabled());
  EXPECT_FALSE(Form35->Button3->isEnabled());
  EXPECT_EQ(Form35->Edit1->text(), QStringLiteral("0000"));
}

// Opens the window twice, since each opening asks for the state again. Kind 1 in phase 1 can only
// be voided, a non-fiscal receipt can only be closed.
TEST_F(PendingReceiptWindowTest, StateOfTheSimulatorsReceipts) {
  OpenReceipt(1);
  WithWindow([&] {
    EXPECT_EQ(Bar(), kReturn);
    EXPECT_FALSE(Form35->Button2->isEnabled());
    EXPECT_TRUE(Form35->Button3->isEnabled());
  });
  {
    auto lock = reg_.Lock();
    // A fresh state drops the return receipt first; otherwise both receipts would be open at once.
    reg_.State().sales = sim::SalesState{};
    reg_.State().sales.nonFiscalOpen = true;
    sim::SyncReceiptStatus(reg_);
  }
  WithWindow([&] {
    EXPECT_EQ(Bar(), kNonFiscal);
    EXPECT_TRUE(Form35->Button2->isEnabled());
    EXPECT_FALSE(Form35->Button3->isEnabled());
    SaveScreenshot(Form35, "Form35");
  });
}

TEST_F(PendingReceiptWindowTest, VoidEndsTheReceipt) {
  OpenReceipt(0);
  WithWindow([&] {
    EXPECT_EQ(Bar(), kFiscal);
    ASSERT_TRUE(Form35->Button3->isEnabled());
    // Drops the state question sent on opening, so that the requests seen below come from the
    // click.
    TakeRequests();
    Form35->Button3Click();
    // The void is still the last request after the click, so the bar and the buttons are reset
    // without a second state question.
    EXPECT_EQ(LastRequest().cmd, 0x6B);
    EXPECT_EQ(LastRequest().data, session::DefaultAccessPasswordCp1251() + ";0;");
    EXPECT_EQ(Bar(), kNone);
    EXPECT_FALSE(Form35->Button2->isEnabled());
    EXPECT_FALSE(Form35->Button3->isEnabled());
  });
  EXPECT_FALSE(reg_.State().sales.fiscalOpen);
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(PendingReceiptWindowTest, CloseEndsTheNonFiscalReceipt) {
  {
    auto lock = reg_.Lock();
    reg_.State().sales.nonFiscalOpen = true;
    sim::SyncReceiptStatus(reg_);
  }
  WithWindow([&] {
    TakeRequests();
    Form35->Button2Click();
    EXPECT_EQ(LastRequest().cmd, 0x65);
    EXPECT_EQ(LastRequest().data, session::DefaultAccessPasswordCp1251() + ";0;");
    EXPECT_EQ(Bar(), kNone);
    EXPECT_FALSE(Form35->Button2->isEnabled());
  });
  EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
}

// Runs both commands twice, first refused with a code and then unanswered, because each outcome
// has its own message.
TEST_F(PendingReceiptWindowTest, RefusedVoidAndCloseKeepTheWindow) {
  OpenReceipt(0);
  Answer(0x6B, "000B");
  Answer(0x65, "000B");
  WithWindow([&] {
    // A marker: if a refusal wrote its code into Edit1, the "x" would be gone.
    Form35->Edit1->setText(QStringLiteral("x"));
    Form35->Button3Click();
    // The handler is called directly, so it runs whether or not the button is enabled for this
    // receipt.
    Form35->Button2Click();
    EXPECT_EQ(Form35->Edit1->text(), QStringLiteral("x"));
    EXPECT_EQ(Bar(), kFiscal);
    EXPECT_TRUE(Form35->Button3->isEnabled());
    Silence();
    Form35->Button3Click();
    Form35->Button2Click();
  });
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Ошибка аннулирования"), QStringLiteral("Ошибка закрытия чека"),
                         QStringLiteral("Таймаут устройства! Ошибка аннулирования!"),
                         QStringLiteral("Таймаут устройства! Ошибка закрыиия чека!")}));
}

// With no reply there is no status byte to apply, so both buttons stay enabled and the bar stays
// empty.
TEST_F(PendingReceiptWindowTest, FailedStateQuestionKeepsWhatTheButtonsShowed) {
  Silence();
  WithWindow();
  // Fatal on a wrong size, because the next line indexes the list.
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.messages()[0].startsWith(QStringLiteral("Проверка состояния регистратора:\n  ")));
  EXPECT_TRUE(Form35->Button2->isEnabled());
  EXPECT_TRUE(Form35->Button3->isEnabled());
  EXPECT_TRUE(Bar().isEmpty());
}

// A reported count of 0 becomes 10 in the program, replacing the 3 set here. A reported 4 is taken
// as it is when the button is pressed.
TEST_F(PendingReceiptWindowTest, StateButtonShowsModelAndKeepsTheCount) {
  SetCount(0);
  status::SetPaymentTypeCount(3);
  WithWindow([&] {
    EXPECT_EQ(status::PaymentTypeCount(), 10);
    SetCount(4);
    Form35->Button4Click();
    EXPECT_EQ(status::PaymentTypeCount(), 4);
    EXPECT_TRUE(Bar().startsWith(QStringLiteral("   Модель:")));
    EXPECT_TRUE(Bar().contains(QStringLiteral(",    Версия:")));
    EXPECT_TRUE(Bar().endsWith(QLatin1Char('.')));
  });
  EXPECT_TRUE(session::State().StatusAvailable);
}

}  // namespace
}  // namespace windowtest

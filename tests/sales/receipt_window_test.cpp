// The fiscal receipt workbench against the simulator: activation, opening, the goods
// command by the line and the version, sales and returns with the opposite line, excise
// marks, discounts, total, cash payment, close, voids and the failures of each.
#include "support/window_fixture.h"

#include "link/wrappers.h"
#include "sales/goods_window.h"
#include "sales/electronic_payment_window.h"
#include "sales/receipt_window.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/session_state.h"
#include "sim/commands.h"
#include "status/status_bytes.h"

namespace windowtest {
namespace {

// Goods lines as the workbench takes them. The first field is the goods code that the sale
// repeats, and the number of ';' helps to choose the programming command.
const QString kLine24 = QStringLiteral("7;Хлеб;1;1;0;");           // five ';'
const QString kLine57 = QStringLiteral("8;Молоко;1;1;0;0;0;0;");   // eight ';'
const QString kLine9 = QStringLiteral("9;Сыр;1;1;0;0;0;0;0;");     // nine ';'

// Command 0x57 needs both exactly eight ';' and a version of at least 5.02. The same line goes as
// 0x24 at 5.01 or with the unknown version 0.0, and a line with nine ';' stays with 0x24 even at
// 5.03.
TEST(ReceiptGoodsCommand, BySemicolonsAndVersion) {
  struct Case {
    QString line;
    double version;
    int command;
  };
  for (const Case& c : {Case{kLine24, 5.02, 0x24}, Case{kLine57, 5.02, 0x57}, Case{kLine57, 5.03, 0x57},
                        Case{kLine57, 5.01, 0x24}, Case{kLine57, 0.0, 0x24}, Case{kLine9, 5.03, 0x24}}) {
    SCOPED_TRACE(c.line.toStdString() + " " + std::to_string(c.version));
    EXPECT_EQ(sales::GoodsCommandFor(c.line, c.version), c.command);
  }
}

// Drives the workbench form through its handlers and compares the requests it sends with the
// receipt the simulator keeps.
class ReceiptWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // These lines belong to the goods window; the workbench copies them into its list when no
    // goods file is chosen.
    Form20->Memo1->setPlainText(kLine24 + QLatin1Char('\n') + kLine57);
    status::SetPaymentTypeCount(4);
  }
  void WithWindow(std::function<void()> action) { ShowModal(Form21, std::move(action)); }
  static std::string Pwd() { return session::DefaultAccessPasswordCp1251(); }
  // Sells a line with the given button and returns the requests it sent.
  std::vector<sim::Request> Sell(const QString& line, QPushButton* button) {
    // The button is passed on because the handler serves both the sale and the return button and
    // picks the sign of the price by it.
    Form21->Edit3->setText(line);
    // Empties the list first, so the result holds just the requests of this sale.
    TakeRequests();
    Form21->Button2Click(button);
    return TakeRequests();
  }
  sim::SalesState Sales() {
    // Returns a copy made under the lock, so a test can look at it while the simulator goes on.
    auto lock = reg_.Lock();
    return reg_.State().sales;
  }
};

// Opens the form by its menu item and checks the starting state: two goods lines, the payment
// types 0 to 3 with type 0 selected, and the buttons that stay disabled until a receipt is open or
// a mixed kind is selected.
TEST_F(ReceiptWindowTest, MenuItemShowsTheWorkbenchWithTheGoodsAndPaymentTypes) {
  Form1->N8->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form21")});
  EXPECT_EQ(Form21->windowTitle(), QStringLiteral("Фискальный чек"));
  // No goods file yet: the dialog was asked once, cancelled, and the goods window's list shown.
  int dialogs = 0;
  // The comparison adds 1 for each file dialog and 0 for any other kind of window.
  for (const ui::Shown& s : presenter_.shown) dialogs += s.kind == ui::Shown::OpenFile;
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(Form21->ListBox1->count(), 2);
  EXPECT_EQ(Form21->ListBox1->item(1)->text(), kLine57);
  ASSERT_EQ(Form21->ComboBox1->count(), 4);
  EXPECT_EQ(Form21->ComboBox1->itemText(3), QStringLiteral("3"));
  EXPECT_EQ(Form21->ComboBox1->currentIndex(), 0);
  EXPECT_TRUE(Form21->Label14->isHidden());
  EXPECT_FALSE(Form21->Button23->isEnabled());
  EXPECT_FALSE(Form21->Button16->isEnabled());
}

// The kind sent is the index plus one, so item 2 goes as 3. The selection also decides whether the
// return button and the excise marks are available.
TEST_F(ReceiptWindowTest, OpeningSendsTheKindOfTheSelection) {
  WithWindow([&] {
    Form21->ComboBox5->setCurrentIndex(2);
    EXPECT_TRUE(Form21->Button23->isEnabled());
    EXPECT_FALSE(Form21->CheckBox1->isEnabled());
    TakeRequests();
    Form21->Button1Click();
    EXPECT_EQ(LastRequest().cmd, 0x63);
    EXPECT_EQ(LastRequest().data, Pwd() + ";1;1;3;");
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0000"));
    EXPECT_TRUE(Form21->Button16->isEnabled());
    // A typed text is no item: kind 0, no return button, no excise marks.
    Form21->CheckBox1->setChecked(true);
    Form21->ComboBox5->setEditText(QStringLiteral("что-то"));
    EXPECT_FALSE(Form21->Button23->isEnabled());
    EXPECT_FALSE(Form21->CheckBox1->isEnabled());
    EXPECT_FALSE(Form21->CheckBox1->isChecked());
    Form21->Button1Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";1;1;0;");
  });
  // A single message: the first opening succeeded and only the second was refused.
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка открытия чека")});
}

// Shows that the button caption and the command sent follow the same choice, so the caption does
// not promise another command than the one that goes out.
TEST_F(ReceiptWindowTest, GoodsCommandAndCaptionFollowTheLineAndVersion) {
  struct Case {
    QString line;
    double version;
    int command;
    QString caption;
  };
  const QString c24 = QStringLiteral("Продать (24h)");
  const QString c57 = QStringLiteral("Продать (57h)");
  WithWindow([&] {
    Form21->Button1Click();
    for (const Case& c : {Case{kLine24, 5.02, 0x24, c24}, Case{kLine57, 5.02, 0x57, c57},
                          Case{kLine57, 5.01, 0x24, c24}, Case{kLine9, 5.03, 0x24, c24}}) {
      SCOPED_TRACE(c.line.toStdString());
      session::State().VersionNumber = c.version;
      // A line edit reports a change only when its text differs. Two neighbouring cases use the
      // same line with different versions, so without clearing it the caption would not be worked
      // out again for the second.
      Form21->Edit3->clear();
      const std::vector<sim::Request> sent = Sell(c.line, Form21->Button2);
      EXPECT_EQ(Form21->Button2->text(), c.caption);
      // The goods are programmed first and sold by their code after that, so each sale sends two
      // commands.
      ASSERT_EQ(Codes(sent), (std::vector<int>{c.command, 0x64}));
      EXPECT_EQ(sent[0].data, Pwd() + ";" + W(c.line.toUtf8().constData()));
    }
    // For this model flag the programming step is left out and only the sale is sent.
    session::State().IsRzqModel = true;
    EXPECT_EQ(Codes(Sell(kLine24, Form21->Button2)), std::vector<int>{0x64});
  });
  // The session state is global, so the flag is put back for the tests that follow.
  session::State().IsRzqModel = false;
}

// Follows one receipt from opening to closing, where each step needs the one before: the total
// fills the label, the label fills the amount, and the payment allows the close.
TEST_F(ReceiptWindowTest, SaleTotalCashPaymentAndClose) {
  WithWindow([&] {
    Form21->Button1Click();
    Form21->Edit9->setText(QStringLiteral("12.5"));
    Form21->Edit10->setText(QStringLiteral("2"));
    const std::vector<sim::Request> sent = Sell(kLine24, Form21->Button2);
    ASSERT_EQ(sent.size(), 2u);
    // The code comes from the line, while quantity and price come from their own fields and are
    // formatted: "2" becomes "2.000" and "12.5" becomes "12.50".
    EXPECT_EQ(sent[1].data, Pwd() + ";7;2.000;12.50;");
    // This check box supplies the last field of both the total and the close: 0 when cleared, 1
    // when checked.
    Form21->CheckBox2->setChecked(false);
    Form21->Button13Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";0;");
    EXPECT_EQ(Form21->Label5->text(), QStringLiteral("25.00"));
    // A click on the total copies it into the amount field, so the payment below is exact.
    Form21->Label5Click();
    EXPECT_EQ(Form21->Edit8->text(), QStringLiteral("25.00"));
    Form21->Button8Click();
    EXPECT_EQ(LastRequest().cmd, 0x67);
    EXPECT_EQ(LastRequest().data, Pwd() + ";0;25.00;");
    Form21->CheckBox2->setChecked(true);
    Form21->Button9Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";1;");
    SaveScreenshot(Form21, "Form21");
  });
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join('|').toStdString();
  const sim::SalesState s = Sales();
  EXPECT_FALSE(s.fiscalOpen);
  // The simulator counts in hundredths: 2 x 12.50 is 2500.
  EXPECT_EQ(s.receiptTotal, 2500);
  EXPECT_EQ(s.payments, std::vector<std::string>{"0;25.00;"});
}

// Three failures in a row: the simulator refuses to close an unpaid receipt, the total is refused
// by a scripted reply, and the last close gets no answer. The window stays usable after each.
TEST_F(ReceiptWindowTest, ClosingAnUnpaidReceiptFailsAndTotalKeepsItsLabel) {
  WithWindow([&] {
    Form21->Button1Click();
    Sell(kLine24, Form21->Button2);
    Form21->Button9Click();
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("000B"));
    Answer(0x6D, "000B");
    Form21->Button13Click();
    // A refused total leaves the label blank instead of showing an amount the register did not
    // confirm.
    EXPECT_EQ(Form21->Label5->text().trimmed(), QString());
    Silence();
    Form21->Button9Click();
  });
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Ошибка закрытия чека"), QStringLiteral("Ошибка печати итога"),
                         QStringLiteral("Таймаут устройства! Ошибка закрыиия чека!")}));
}

// Items 2 and 3 are the mixed kinds, and in each of them one button sells the opposite line with a
// negated price: the return button for item 2, the sale button for item 3. For items 0 and 1 the
// price goes unchanged.
TEST_F(ReceiptWindowTest, OppositeLineOfMixedReceipts) {
  struct Case {
    int item;
    bool returnButton;
    std::string price;
  };
  WithWindow([&] {
    Form21->Edit9->setText(QStringLiteral("2.00"));
    // The receipt is opened once as a mixed one. Later changes of the selection affect only the
    // sign the window chooses, not the open receipt.
    Form21->ComboBox5->setCurrentIndex(2);
    Form21->Button1Click();
    for (const Case& c : {Case{0, false, "2.00"}, Case{1, false, "2.00"}, Case{2, true, "-2.00"},
                          Case{2, false, "2.00"}, Case{3, false, "-2.00"}, Case{3, true, "2.00"}}) {
      SCOPED_TRACE(c.item);
      Form21->ComboBox5->setCurrentIndex(c.item);
      const std::vector<sim::Request> sent =
          Sell(kLine24, c.returnButton ? Form21->Button23 : Form21->Button2);
      // Fatal on a wrong size, because the sale is read as the second request.
      ASSERT_EQ(sent.size(), 2u);
      EXPECT_EQ(sent[1].data, Pwd() + ";7;1.000;" + c.price + ";");
    }
    // A price typed negative goes as typed.
    Form21->ComboBox5->setCurrentIndex(0);
    Form21->Edit9->setText(QStringLiteral("-3.00"));
    EXPECT_EQ(Sell(kLine24, Form21->Button2).back().data, Pwd() + ";7;1.000;-3.00;");
  });
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join('|').toStdString();
  // 2 + 2 - 2 + 2 - 2 + 2 - 3, all in the receipt opened as kind 3.
  EXPECT_EQ(Sales().receiptTotal, 100);
}

// Works through the input checks in order. Line, price and code are checked before the goods are
// programmed. The quantity, and a negative price with excise marks, are refused only after that,
// which is why 0x24 still goes out for them.
TEST_F(ReceiptWindowTest, BadValuesSendNothingAndRefusalsNameTheField) {
  WithWindow([&] {
    Form21->Button1Click();
    TakeRequests();
    Form21->Edit3->clear();
    Form21->Button2Click(Form21->Button2);
    Form21->Edit9->setText(QStringLiteral("1.0x"));
    Sell(kLine24, Form21->Button2);
    Form21->Edit9->setText(QStringLiteral("1.00"));
    Sell(QStringLiteral("abc;Хлеб;1;1;0;"), Form21->Button2);
    EXPECT_TRUE(TakeRequests().empty());
    // A quantity of 0: the goods are programmed, the sale is refused before sending.
    Form21->Edit7->setText(QStringLiteral("x"));
    Form21->Edit10->setText(QStringLiteral("0"));
    EXPECT_EQ(Codes(Sell(kLine24, Form21->Button2)), std::vector<int>{0x24});
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0000"));
    // A negative price with excise marks.
    Form21->Edit10->setText(QStringLiteral("1"));
    Form21->Edit9->setText(QStringLiteral("-3.00"));
    Form21->ComboBox5->setCurrentIndex(0);
    Form21->CheckBox1->setChecked(true);
    EXPECT_EQ(Codes(Sell(kLine24, Form21->Button2)), std::vector<int>{0x24});
    // A payment type above 9 is refused by the payment.
    Form21->ComboBox1->addItem(QStringLiteral("12"));
    Form21->ComboBox1->setCurrentIndex(Form21->ComboBox1->count() - 1);
    Form21->Button8Click();
    // Back to a valid type, so the next two refusals can only come from the amount.
    Form21->ComboBox1->setCurrentIndex(0);
    for (const char* amount : {"1,50", ""}) {
      Form21->Edit8->setText(QString::fromUtf8(amount));
      Form21->Button8Click();
    }
    EXPECT_TRUE(TakeRequests().empty());
  });
  // One message for each refused step, in the order of the steps above. Both bad amounts give the
  // same text.
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Не выбран товар!"), session::BadNumberMessage(QStringLiteral("Цена за ед.")),
                         session::BadNumberMessage(QStringLiteral("Код товара")),
                         session::BadNumberMessage(QStringLiteral("Кол-во")),
                         session::BadNumberMessage(QStringLiteral("Цена за ед.")),
                         session::BadNumberMessage(QStringLiteral("Номер типа оплаты")),
                         QStringLiteral("Ошибочный тип оплаты"), QStringLiteral("Ошибочный тип оплаты")}));
  // Stays null although the register answered the opening and the goods commands, so those replies
  // are not kept here.
  EXPECT_EQ(session::State().LastReply, nullptr);
}

// With excise marks the sale goes as 0x7C instead of 0x64. It always carries six mark fields: two
// typed lines are followed by four empty fields, and an empty memo gives six empty ones.
TEST_F(ReceiptWindowTest, ExciseMarksGoAsSixFields) {
  WithWindow([&] {
    Form21->Button1Click();
    Form21->CheckBox1->setChecked(true);
    // setChecked() does not emit clicked(), so the click handler is called directly.
    Form21->CheckBox1Click();
    EXPECT_TRUE(Form21->Memo1->isEnabled());
    Form21->Memo1->setPlainText(QStringLiteral("AB1\nAB2"));
    std::vector<sim::Request> sent = Sell(kLine24, Form21->Button2);
    ASSERT_EQ(Codes(sent), (std::vector<int>{0x24, 0x7C}));
    EXPECT_EQ(sent[1].data, Pwd() + ";7;1.000;1.00;AB1;AB2;;;;;");
    Form21->Memo1->clear();
    sent = Sell(kLine24, Form21->Button2);
    EXPECT_EQ(sent.back().data, Pwd() + ";7;1.000;1.00;;;;;;;");
  });
  EXPECT_EQ(Sales().saleLines.size(), 2u);
}

// The four buttons share two inputs: Button3 and Button6 send the percentage, Button4 and Button7
// the amount from Edit5. The first two differ only in the command code, as do the last two.
TEST_F(ReceiptWindowTest, DiscountsSendTheirValues) {
  WithWindow([&] {
    Form21->Button1Click();
    Form21->Edit9->setText(QStringLiteral("10.00"));
    Sell(kLine24, Form21->Button2);
    Form21->Edit5->setText(QStringLiteral("1"));
    struct Case {
      QPushButton* button;
      int command;
      std::string value;
    };
    // The simulator applies the discounts one after another. 5 % of 10.00 is 0.50, 5 % of the
    // remaining 9.50 is 0.475 and is rounded to 0.48, and then 1.00 is added twice, which gives
    // 11.02.
    for (const Case& c : {Case{Form21->Button3, 0x68, "-5.00"}, Case{Form21->Button6, 0x73, "-5.00"},
                          Case{Form21->Button4, 0x69, "1.00"}, Case{Form21->Button7, 0x74, "1.00"}}) {
      TakeRequests();
      c.button->click();
      EXPECT_EQ(LastRequest().cmd, c.command);
      EXPECT_EQ(LastRequest().data, Pwd() + ";" + c.value + ";");
    }
    Form21->Edit4->setText(QStringLiteral("5,x"));
    TakeRequests();
    Form21->Button3Click();
    EXPECT_TRUE(TakeRequests().empty());
  });
  // 10.00 - 0.50 - 0.48 + 1.00 + 1.00
  EXPECT_EQ(Sales().receiptTotal, 1102);
  EXPECT_EQ(presenter_.messages(), QStringList{session::BadNumberMessage(QStringLiteral("Скидка процентная"))});
}

// Three of the buttons send a number, 1, 2 or 0, and the 0 ends the whole receipt. Button12 and
// Button14 have separate texts for a refusal and a time-out, while Button15 uses one beginning for
// both and adds the reason.
TEST_F(ReceiptWindowTest, VoidsAndTheirMessages) {
  WithWindow([&] {
    Form21->Button1Click();
    Form21->Button5Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";1;");
    Form21->Button14Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";2;");
    Form21->Button15Click();  // nothing to cancel
    Form21->Button12Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";0;");
    EXPECT_FALSE(Sales().fiscalOpen);
    // The receipt is already void, so this second try is refused and gives the second message.
    Form21->Button12Click();  // no receipt
    Silence();
    Form21->Button14Click();
    Form21->Button15Click();
  });
  const QStringList messages = presenter_.messages();
  ASSERT_EQ(messages.size(), 4);
  EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ошибка аннулирования:\n  ")));
  EXPECT_EQ(messages[1], QStringLiteral("Ошибка аннулирования"));
  EXPECT_EQ(messages[2], QStringLiteral("Таймаут устройства! Ошибка аннулирования!"));
  EXPECT_TRUE(messages[3].startsWith(QStringLiteral("Ошибка аннулирования:\n  ")));
  // The text must be longer than its beginning, which shows that a reason follows even when the
  // register did not answer.
  EXPECT_GT(messages[3].size(), QStringLiteral("Ошибка аннулирования:\n  ").size());
}

// A line that could not be programmed must not be sold, as the sale refers to the goods only by
// code. Neither the refusal nor the time-out is followed by 0x64.
TEST_F(ReceiptWindowTest, FailedGoodsProgrammingSendsNoSale) {
  Answer(0x24, "0102");
  WithWindow([&] {
    Form21->Button1Click();
    EXPECT_EQ(Codes(Sell(kLine24, Form21->Button2)), std::vector<int>{0x24});
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0102"));
    Silence();
    Sell(kLine24, Form21->Button2);
  });
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Ошибка "), QStringLiteral("Таймаут устройства! Ошибка!")}));
}

// Either condition is enough. The version number is looked for inside the text, so words around it
// do not matter, while the journal mode must match in case too.
TEST(ReceiptCardPayment, ByVersionTextOrJournalMode) {
  EXPECT_TRUE(sales::CardPaymentPossible(QStringLiteral("ver 4.01 build"), QString()));
  EXPECT_TRUE(sales::CardPaymentPossible(QStringLiteral("5.03"), QString()));
  EXPECT_FALSE(sales::CardPaymentPossible(QStringLiteral("3.01"), QString()));
  EXPECT_TRUE(sales::CardPaymentPossible(QStringLiteral("3.01"), QStringLiteral("КСЕФ")));
  EXPECT_FALSE(sales::CardPaymentPossible(QStringLiteral("3.01"), QStringLiteral("ксеф")));
}

// At version 3.01 type 3 does not go to a terminal but is sent as 0x67 with its own number. Blanks
// around the amount are removed first.
TEST_F(ReceiptWindowTest, CashPaymentOfOtherTypesWithoutCards) {
  session::State().VersionText = QStringLiteral("3.01");
  WithWindow([&] {
    Form21->Button1Click();
    Form21->ComboBox1->setCurrentIndex(3);
    Form21->Edit8->setText(QStringLiteral(" 5.00 "));
    TakeRequests();
    Form21->Button8Click();
    EXPECT_EQ(LastRequest().cmd, 0x67);
    EXPECT_EQ(LastRequest().data, Pwd() + ";3;5.00;");
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("0000"));
    Silence();
    Form21->Button8Click();
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Таймаут устройства! Ошибка оплаты чека!")});
}

// A ';' separates the fields of a command, so it cannot stand in the barcode itself.
TEST(ReceiptBarcodeText, SemicolonGoesAsByteA0) {
  // The literal is split because a hex escape takes every hex digit that follows: "\xA0CD" would
  // be read as one oversized escape.
  EXPECT_EQ(sales::BarcodeText(QStringLiteral("AB;CD;")), std::string("AB\xA0" "CD\xA0"));
}

// The linear codes go as 0x71 with height, type index and the state of CheckBox5; the QR code goes
// as 0xE4 with an empty first field. The limits are 12 characters for EAN-13 and 58 for QR.
TEST_F(ReceiptWindowTest, BarcodesAndTheirLimits) {
  WithWindow([&] {
    EXPECT_EQ(Form21->ComboBox4->currentIndex(), 1);
    EXPECT_EQ(Form21->Button17->text(), QStringLiteral("Штрих-код EAN-13"));
    TakeRequests();
    Form21->Button17Click();
    EXPECT_EQ(LastRequest().cmd, 0x71);
    EXPECT_EQ(LastRequest().data, Pwd() + ";50;2;1;0;012345678901;");
    {
      auto lock = reg_.Lock();
      // The simulator stores the command without the password.
      EXPECT_EQ(reg_.State().sales.barcodes.back(), "50;2;1;0;012345678901;");
    }
    Form21->Edit11->setText(QStringLiteral("0123456789012"));
    Form21->Button17Click();  // 13 characters for EAN13
    Form21->ComboBox4->setCurrentIndex(5);
    // The handler that renames the button is called by hand after the index is set.
    Form21->ComboBox4Change();
    EXPECT_EQ(Form21->Button17->text(), QStringLiteral("Штрих-код CODE39"));
    Form21->Edit11->setText(QStringLiteral("AB;CD"));
    Form21->CheckBox5->setChecked(true);
    Form21->Edit14->setText(QStringLiteral("500"));
    Form21->Button17Click();
    EXPECT_EQ(LastRequest().data, Pwd() + ";500;2;5;1;AB\xA0" "CD;");
    Form21->ComboBox4->setCurrentIndex(6);
    Form21->ComboBox4Change();
    EXPECT_EQ(Form21->Button17->text(), QStringLiteral("Штрих-код QR code"));
    // Exactly the limit, so it is still sent; the next text is one character longer and is
    // refused.
    Form21->Edit11->setText(QString(58, QLatin1Char('Q')));
    Form21->Button17Click();
    EXPECT_EQ(LastRequest().cmd, 0xE4);
    EXPECT_EQ(LastRequest().data, Pwd() + ";;" + std::string(58, 'Q') + ";");
    Form21->Edit11->setText(QString(59, QLatin1Char('Q')));
    Form21->Button17Click();
    // Edit11 still holds the 59 characters, yet only the height is reported, so the height is
    // checked first and applies to the QR code as well.
    Form21->Edit14->setText(QStringLiteral("abc"));
    Form21->Button17Click();
    // Three commands since the list was last emptied: EAN-13, CODE39 and the 58-character QR code.
    // The three refused inputs sent nothing.
    EXPECT_EQ(TakeRequests().size(), 3u);
    Answer(0x71, "000B");
    Form21->Edit14->setText(QStringLiteral("50"));
    // The 59 characters are still in the field and the command goes out, so this type has neither
    // of the two length limits.
    Form21->ComboBox4->setCurrentIndex(2);
    Form21->Button17Click();
    EXPECT_EQ(Form21->Edit7->text(), QStringLiteral("000B"));
  });
  const QStringList messages = presenter_.messages();
  ASSERT_EQ(messages.size(), 4);
  EXPECT_EQ(messages[0], QStringLiteral("Длина штрих-кода больше 12 символов! Ошибка!"));
  EXPECT_EQ(messages[1], QStringLiteral("Длина QR-кода больше 58 символов! Ошибка!"));
  EXPECT_EQ(messages[2], QStringLiteral("Некорректно указана высота штрих-кода! Ошибка!"));
  EXPECT_TRUE(messages[3].startsWith(QStringLiteral("Ошибка печати штрих-кода:\n  ")));
}

// Button19 takes its tax group from Edit6 and sends 0x75, Button20 takes it from Edit15 and sends
// 0x76. The group is checked before sending, so "x" produces a message and no request.
TEST_F(ReceiptWindowTest, DisplayAndTaxGroupDiscounts) {
  WithWindow([&] {
    EXPECT_EQ(Form21->ComboBox2->currentIndex(), 1);
    Form21->ComboBox2->setCurrentIndex(3);
    Form21->Button18Click();
    EXPECT_EQ(LastRequest().cmd, 0x81);
    EXPECT_EQ(LastRequest().data, Pwd() + ";3;0;Comment for printing;");
    Form21->Button1Click();
    Form21->Button19Click();
    EXPECT_EQ(LastRequest().cmd, 0x75);
    EXPECT_EQ(LastRequest().data, Pwd() + ";-5.00;0;");
    Form21->Edit15->setText(QStringLiteral("2"));
    Form21->Button20Click();
    EXPECT_EQ(LastRequest().cmd, 0x76);
    EXPECT_EQ(LastRequest().data, Pwd() + ";-5.00;2;");
    Form21->Edit6->setText(QStringLiteral("x"));
    TakeRequests();
    Form21->Button19Click();
    EXPECT_TRUE(TakeRequests().empty());
    Silence();
    // The only command here whose failure is not reported, which is why the list below holds just
    // the message about the group.
    Form21->Button18Click();  // shows nothing, even on a time-out
  });
  EXPECT_EQ(presenter_.messages(), QStringList{session::BadNumberMessage(QStringLiteral("Номер налоговой группы"))});
}

// Button22 sells with a recipient number as an extra last field. This sale programs the goods with
// 0x24 even for a line and version that would otherwise take 0x57.
TEST_F(ReceiptWindowTest, DolmSaleForARecipient) {
  // Set before the window is shown, since its opening decides whether Button22 is visible.
  Form1->ModelName = QStringLiteral("Velkor eKT-3691");
  session::State().VersionNumber = 5.02;
  WithWindow([&] {
    EXPECT_FALSE(Form21->Button22->isHidden());
    Form21->Button1Click();
    Form21->Edit3->setText(kLine57);
    Form21->Edit16->setText(QStringLiteral("4"));
    TakeRequests();
    Form21->Button22Click();
    const std::vector<sim::Request> sent = TakeRequests();
    ASSERT_EQ(Codes(sent), (std::vector<int>{0x24, 0x6A}));
    EXPECT_EQ(sent[1].data, Pwd() + ";8;1.000;1.00;4;");
    Form21->Edit10->setText(QStringLiteral("0"));
    Form21->Button22Click();
    // The quantity is checked after the goods are programmed, but the recipient number before it:
    // the next case sends nothing at all.
    EXPECT_EQ(Codes(TakeRequests()), std::vector<int>{0x24});
    Form21->Edit10->setText(QStringLiteral("1"));
    Form21->Edit16->setText(QStringLiteral("y"));
    Form21->Button22Click();
    EXPECT_TRUE(TakeRequests().empty());
    Form21->Edit16->setText(QStringLiteral("4"));
    Answer(0x6A, "000B");
    Form21->Button22Click();
  });
  EXPECT_EQ(presenter_.messages(),
            (QStringList{session::BadNumberMessage(QStringLiteral("Кол-во")),
                         session::BadNumberMessage(QStringLiteral("Номер получателя ДОЛМ")),
                         QStringLiteral("Ошибка продажи  DOLM")}));
  // Only the first sale is recorded; the last one reached the register but got the scripted
  // refusal.
  EXPECT_EQ(Sales().saleLines, std::vector<std::string>{"8;1.000;1.00;4;"});
}

// Printing a comment leaves Button16 enabled, and Button11 disables it.
TEST_F(ReceiptWindowTest, CommentAndCloseButton) {
  WithWindow([&] {
    Form21->Button1Click();
    Form21->Button10Click();
    EXPECT_EQ(LastRequest().cmd, 0x61);
    EXPECT_EQ(LastRequest().data, Pwd() + ";Comment for printing;");
    EXPECT_TRUE(Form21->Button16->isEnabled());
    Form21->Button11Click();
    EXPECT_FALSE(Form21->Button16->isEnabled());
  });
}

// The button belongs to the workbench but is clicked without showing it. Opening the other window
// must not send anything to the register.
TEST_F(ReceiptWindowTest, PaymentWithParametersShowsTheElectronicPaymentWindow) {
  bool shown = false;
  OnModal(Form68, [&] { shown = true; });
  Form21->Button24->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Requests().empty());
}

// A longer text is cut down to 200 characters instead of being refused. The second text shows that
// the limit leaves a short one alone, with its line break.
TEST_F(ReceiptWindowTest, ExciseMemoHoldsAtMostTwoHundredCharacters) {
  Form21->Memo1->setPlainText(QString(250, QLatin1Char('x')));
  EXPECT_EQ(Form21->Memo1->toPlainText().size(), 200);
  Form21->Memo1->setPlainText(QStringLiteral("AB1\nAB2"));
  EXPECT_EQ(Form21->Memo1->toPlainText(), QStringLiteral("AB1\nAB2"));
}

}  // namespace
}  // namespace windowtest

// The ticket sales window against the simulator: the steps of a ticket receipt for each
// ticket type, refusals and silence at a step and the press that resumes there, the
// service counter 34 on and off, the price and payment checks, goods and the report.
#include "support/window_fixture.h"

#include <QKeyEvent>

#include "sales/ticket_sales_window.h"
#include "sim/commands.h"
#include "status/status_bytes.h"

namespace windowtest {
namespace {

using Sequence = std::vector<std::pair<int, std::string>>;

class TicketSalesWindowTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Gives the payment list two entries; the tests of that list and of payment 0 rely on it.
    status::SetPaymentTypeCount(2);
    // The goods lines, the total and the payment, as a register that accepts them.
    for (uint8_t cmd : {0x64, 0x6D, 0x67}) Answer(cmd, "0000");
  }

  // Refuses the next request of `cmd` whose data text contains `part`, once; the others
  // are accepted.
  void RefuseOnce(uint8_t cmd, const std::string& part) {
    // The flag is shared because the handler lives on in the register after this function returns,
    // and it must remember across requests that the refusal has been spent.
    auto refused = std::make_shared<bool>(false);
    reg_.On(cmd, [part, refused](sim::Register& r, const sim::Request& q) {
      // An empty `part` is found in any text, so RefuseOnce(cmd, "") refuses the very next
      // request. Once spent, the same request is accepted, which is what lets a test resume the
      // sale.
      if (!*refused && q.data.find(part) != std::string::npos) {
        *refused = true;
        return sim::MakeReply(r, {}, "0B0C");
      }
      // This handler answers in place of the register's usual one, so it records accepted
      // attributes itself.
      if (q.cmd == 0x72) r.State().sales.ticketAttributes.push_back(q.data);
      return sim::MakeReply(r);
    });
  }

  // Reads the counter from the register's own state, so a test sees what took effect and not just
  // what was sent.
  long long Counter34() {
    auto lock = reg_.Lock();
    return reg_.State().service.serviceCounters[34];
  }

  Sequence Sent() {
    Sequence out;
    for (const sim::Request& r : TakeRequests()) out.emplace_back(r.cmd, r.data);
    return out;
  }
  // Drops the data texts for tests where only the order of the commands matters.
  static std::vector<int> Codes(const Sequence& s) {
    std::vector<int> codes;
    for (const auto& [cmd, data] : s) codes.push_back(cmd);
    return codes;
  }

  // Fills every optional field, with a different text in each, so that a swapped attribute shows
  // up in the comparison.
  static void FillAllAttributes() {
    Form67->Edit18->setText(QStringLiteral("Л1"));
    Form67->Edit19->setText(QStringLiteral("Док"));
    Form67->Edit7->setText(QStringLiteral("Стр"));
    Form67->Edit3->setText(QStringLiteral("Киев"));
    Form67->Edit4->setText(QStringLiteral("Львов"));
    Form67->Edit5->setText(QStringLiteral("Узел"));
    Form67->Edit6->setText(QStringLiteral("Пер"));
    Form67->CheckBox2->setChecked(true);
    Form67->CheckBox3->setChecked(true);
    Form67->Edit8->setText(QStringLiteral("Страх"));
    Form67->CheckBox4->setChecked(true);
    // setChecked emits no clicked signal, so the handler of a user's click is called by hand.
    Form67->CheckBox4Click();
    Form67->ComboBox4->setCurrentIndex(6);
    Form67->CSpinEdit2->setValue(0);
    Form67->Edit10->setText(QStringLiteral("123"));
  }

  // One press runs the sale from its current stage until it ends or a step fails. Pressing again
  // resumes it.
  void Press() { Form67->Button1Click(); }
};

TEST_F(TicketSalesWindowTest, MenuItemShowsTheWindowWithItsLists) {
  Form1->N46->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form67")});
  EXPECT_EQ(Form67->windowTitle(), QStringLiteral("Продажа билетов"));
  EXPECT_EQ(Form67->ComboBox1->count(), 7);
  EXPECT_EQ(Form67->ComboBox1->itemText(6), QStringLiteral("пробный билет"));
  EXPECT_EQ(Form67->ComboBox2->count(), 4);
  EXPECT_EQ(Form67->ComboBox2->itemText(3), QStringLiteral("гашение баг. Квит."));
  EXPECT_EQ(Form67->ComboBox3->count(), 2);
  EXPECT_EQ(Form67->ComboBox4->itemText(3), QStringLiteral("CODE128А"));
  EXPECT_FALSE(Form67->ComboBox4->isEnabled());
  EXPECT_FALSE(Form67->CSpinEdit2->isEnabled());
  EXPECT_EQ(Form67->Edit13->text(), QStringLiteral("Страх.збір"));
  EXPECT_EQ(Form67->Button2->text(), QStringLiteral("Отчет испорченных (возвращенных) билетов "));
  // Opening the window must not talk to the register; the first command belongs to the first
  // press.
  EXPECT_TRUE(Requests().empty());
  // isVisible is true only while the window itself is shown, so the lists are checked inside the
  // modal run. The box swaps the list of sales for the list of returns, and the second click
  // restores the first for the screenshot.
  ShowModal(Form67, [] {
    EXPECT_TRUE(Form67->ComboBox1->isVisible());
    EXPECT_FALSE(Form67->ComboBox2->isVisible());
    Form67->CheckBox1->click();
    EXPECT_TRUE(Form67->ComboBox2->isVisible());
    Form67->CheckBox1->click();
    SaveScreenshot(Form67, QStringLiteral("Form67"));
  });
}

TEST_F(TicketSalesWindowTest, DefaultSaleSendsTheWholeReceiptAndClosingTurnsTheCounterOff) {
  ShowModal(Form67, [this] {
    Press();
    EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.lastMessage().toStdString();
    // The plain sale from end to end: counter 34 on, receipt opened, ticket type, attribute 12,
    // two goods, total, payment, closing. No other attribute is sent, because none was filled in.
    EXPECT_EQ(Sent(), (Sequence{{0x88, "135790;34;1;"},
                                {0x63, "135790;1;1;11;"},
                                {0x72, "135790;0;0;;;"},
                                {0x72, "135790;12;0;;;"},
                                {0x64, "135790;10001;1.000;0.00;"},
                                {0x64, "135790;10002;1.000;0.00;"},
                                {0x6D, "135790;1;"},
                                {0x67, "135790;0;0.00;"},
                                {0x65, "135790;1;"}}));
    // Stage 1 and not 0: the counter is already set, so the next press starts at the opening.
    EXPECT_EQ(Form67->SaleStage(), 1.0);
    EXPECT_EQ(Counter34(), 1);
    // The next sale opens a new receipt without setting the counter again.
    Press();
    EXPECT_EQ(Codes(Sent()), (std::vector<int>{0x63, 0x72, 0x72, 0x64, 0x64, 0x6D, 0x67, 0x65}));
    Form67->Button3Click();
    EXPECT_EQ(Sent(), (Sequence{{0x88, "135790;34;0;"}}));
  });
  // Read after the window has gone. Button3 already sent the reset, and ending the modal run must
  // not send a second one.
  EXPECT_EQ(Counter34(), 0);
  EXPECT_TRUE(Sent().empty());  // closed once, reset once
}

// The order of sending is not the order of the attribute numbers: 6 and 7 go before 1, and 12
// comes last. The register keeps them without the password, so the expected texts begin with the
// attribute number.
TEST_F(TicketSalesWindowTest, EveryAttributeInItsOrder) {
  FillAllAttributes();
  // The 3 appears as the third field of the first attribute, next to the ticket type.
  Form67->CSpinEdit1->setValue(3);
  ShowModal(Form67, [this] {
    Press();
    EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.lastMessage().toStdString();
  });
  EXPECT_EQ(reg_.State().sales.ticketAttributes,
            (std::vector<std::string>{"0;0;3;;", "6;0;;" + W("Л1") + ";", "7;0;;" + W("Док") + ";",
                                      "1;0;;" + W("Стр") + ";", "8;0;;" + W("Киев") + ";", "9;0;;" + W("Львов") + ";",
                                      "10;0;;" + W("Узел") + ";", "11;0;;" + W("Пер") + ";", "2;0;;;", "2;0;;;",
                                      "4;0;; ;", "4;1;;" + W("Страх") + ";", "5;6;;123;", "12;0;;;"}));
}

// The position in a list is not the type sent. The seventh sale item is type 10, and the four
// returns are types 6 to 9. Returns open the receipt with kind 12 in place of 11, and some types
// sell a single goods.
TEST_F(TicketSalesWindowTest, EachTicketTypeSendsItsTypeKindAndGoods) {
  const struct {
    bool isReturn;
    int index;
    int type;
    int kind;
    std::vector<std::string> goods;
  } cases[] = {
      {false, 0, 0, 11, {"10001", "10002"}}, {false, 1, 1, 11, {"10001", "10002"}},
      {false, 2, 2, 11, {"10001", "10002"}}, {false, 3, 3, 11, {"10002"}},
      {false, 4, 4, 11, {"10001", "10002"}}, {false, 5, 5, 11, {"10003"}},
      {false, 6, 10, 11, {"10001", "10002"}}, {true, 0, 6, 12, {"10001", "10002"}},
      {true, 1, 7, 12, {"10003"}},           {true, 2, 8, 12, {"10001", "10002"}},
      {true, 3, 9, 12, {"10003"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.type));
    Form67->CheckBox1->setChecked(c.isReturn);
    ShowModal(Form67, [&] {
      (c.isReturn ? Form67->ComboBox2 : Form67->ComboBox1)->setCurrentIndex(c.index);
      Press();
      EXPECT_TRUE(presenter_.messages().isEmpty());
      std::vector<std::string> goods;
      std::string kind, type;
      for (const auto& [cmd, data] : Sent()) {
        // Field 0 is the password, so the command's own fields start at 1. In the opening
        // "135790;1;1;11;" field 3 is the receipt kind, 11.
        const sim::Fields f(data);
        if (cmd == 0x64) goods.push_back(f.Text(1));
        if (cmd == 0x63) kind = f.Text(3);
        // Many attributes share 72h; attribute 0 is the one that carries the ticket type.
        if (cmd == 0x72 && f.Text(1) == "0") type = f.Text(2);
      }
      EXPECT_EQ(kind, std::to_string(c.kind));
      EXPECT_EQ(type, std::to_string(c.type));
      EXPECT_EQ(goods, c.goods);
    });
    // Drops what was sent while the window closed, such as counter 34 being turned off, so the
    // next case starts with an empty list.
    Sent();
  }
}

// The stage is the last step the register accepted. A refused step leaves it alone, so the next
// press begins with that step and repeats none of those before it.
TEST_F(TicketSalesWindowTest, RefusedStepsAreResumedByTheNextPress) {
  Form67->Edit18->setText(QStringLiteral("Л1"));
  Form67->Edit7->setText(QStringLiteral("Стр"));
  ShowModal(Form67, [this] {
    // Step 2: the opening.
    RefuseOnce(0x63, "");
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка открытия чека"));
    EXPECT_EQ(Form67->Edit11->text(), QStringLiteral("0B0C"));
    // The counter was accepted and the opening was not, so the sale stands at 1 and the next press
    // sends no second 88h.
    EXPECT_EQ(Form67->SaleStage(), 1.0);
    EXPECT_EQ(Codes(Sent()), (std::vector<int>{0x88, 0x63}));
    // The handler from RefuseOnce accepts an opening without marking a receipt as open. This one
    // sets that state too, so the later steps meet a register with an open sale receipt.
    reg_.On(0x63, [](sim::Register& r, const sim::Request&) {
      r.State().sales.fiscalOpen = true;
      r.State().sales.receiptKind = 11;
      return sim::MakeReply(r);
    });
    // Step 4: the benefit number, after the opening and the ticket type.
    RefuseOnce(0x72, "135790;6;");
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка установки номера льготы"));
    // The ticket type was accepted as step 3 and the benefit number refused as step 4, so the
    // stage is 3.
    EXPECT_EQ(Form67->SaleStage(), 3.0);
    EXPECT_EQ(Codes(Sent()), (std::vector<int>{0x63, 0x72, 0x72}));
    // Step 6: the free line; the benefit number is sent again first.
    RefuseOnce(0x72, "135790;1;");
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка установки строки"));
    EXPECT_EQ(Form67->SaleStage(), 4.0);
    Sequence sent = Sent();
    // Exactly two requests: the benefit number, now accepted, and the free line, refused. Neither
    // the opening nor the ticket type is repeated.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].second, W("135790;6;0;;Л1;"));
    // The benefit document typed now is sent on the resumed press, then the free line.
    Form67->Edit19->setText(QStringLiteral("Док"));
    Press();
    // The three messages are those of the refusals so far; the completed sale adds none.
    EXPECT_EQ(presenter_.messages().size(), 3);
    sent = Sent();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].second, W("135790;7;0;;Док;"));
    EXPECT_EQ(sent[1].second, W("135790;1;0;;Стр;"));
    // The three attributes are 7, 1 and 12, followed by the goods, the total, the payment and the
    // closing.
    EXPECT_EQ(Codes(sent), (std::vector<int>{0x72, 0x72, 0x72, 0x64, 0x64, 0x6D, 0x67, 0x65}));
    EXPECT_EQ(Form67->SaleStage(), 1.0);
  });
}

// The two goods have separate stages, 14 and 14.1, so that a refusal of the second does not sell
// the first again on the next press.
TEST_F(TicketSalesWindowTest, ARefusedSecondGoodsIsSentAgainBeforeTheTotal) {
  ShowModal(Form67, [this] {
    // The semicolons on both sides make the match apply to the whole goods code.
    RefuseOnce(0x64, ";10002;");
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка продажи товара"));
    EXPECT_EQ(Form67->SaleStage(), 14.0);
    Sent();
    Press();
    EXPECT_EQ(Sent(), (Sequence{{0x64, "135790;10002;1.000;0.00;"},
                                {0x6D, "135790;1;"},
                                {0x67, "135790;0;0.00;"},
                                {0x65, "135790;1;"}}));
  });
}

TEST_F(TicketSalesWindowTest, ASilentRegisterNeverAdvancesTheSale) {
  ShowModal(Form67, [this] {
    // Stops the sale just after the opening, so that the silence below falls on a step in the
    // middle of a receipt.
    RefuseOnce(0x72, "135790;0;");
    Press();
    ASSERT_EQ(Form67->SaleStage(), 2.0);
    Sent();
    Silence();
    Press();  // step 3 unanswered
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибка установки типа билета"));
    // No answer counts like a refusal: the window cannot know that the step took effect, so the
    // stage stays at 2.
    EXPECT_EQ(Form67->SaleStage(), 2.0);
    EXPECT_EQ(Codes(Sent()).front(), 0x72);
    reg_.ClearFaults();
    // The refusal was spent on the first press and the silence is lifted, so the sale now runs to
    // its end.
    Press();
    EXPECT_EQ(Form67->SaleStage(), 1.0);
    // The resumed press starts with the ticket type and not with a new 63h, as the receipt was
    // already opened.
    EXPECT_EQ(Sent().front().second, "135790;0;0;;;");
  });
}

TEST_F(TicketSalesWindowTest, EveryWayOfClosingTurnsTheCounterOffOnceASaleBegan) {
  // The button, the close box and the Escape key must all lead to the same reset, including when
  // the sale is unfinished.
  const std::function<void()> closers[] = {
      [] { Form67->Button3Click(); },
      [] { Form67->close(); },  // the close box
      [] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(Form67, &esc);
      },
  };
  for (const auto& closeIt : closers) {
    // Refusing the opening gives the shortest begun sale: the counter is on and no receipt is
    // open.
    Answer(0x63, "0B0C");  // the sale stops after the counter was set
    ShowModal(Form67, [&] {
      Press();
      // Checked in each pass, so it also shows that a window opened again starts from step 1 and
      // sets the counter anew.
      EXPECT_EQ(Counter34(), 1);
      Sent();
      closeIt();
      EXPECT_FALSE(Form67->isVisible());
      // The reset must go out once for each closing, with nothing before or after it.
      EXPECT_EQ(Sent(), (Sequence{{0x88, "135790;34;0;"}}));
    });
    EXPECT_EQ(Counter34(), 0);
  }
  // A refused step 1 leaves nothing to turn off.
  Answer(0x88, "0B0C");
  ShowModal(Form67, [this] {
    Press();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Установка служебных счетчиков:\n  ")));
    // Stage 0 means the counter was never set, and this is why closing the window below sends
    // nothing.
    EXPECT_EQ(Form67->SaleStage(), 0.0);
    Sent();
    Form67->close();
    EXPECT_TRUE(Sent().empty());
  });
}

// Checks of the ticket type and the texts come before any command. Price and payment are checked
// only when their step is reached, so the steps before them have been sent by then.
TEST_F(TicketSalesWindowTest, TypedTextsPricesAndPaymentsAreChecked) {
  ShowModal(Form67, [this] {
    // A ticket type matching no item: nothing is sent.
    Form67->ComboBox1->setEditText(QStringLiteral("нет такого"));
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибочный тип билета"));
    EXPECT_TRUE(Sent().empty());
    Form67->ComboBox1->setCurrentIndex(0);
    // An unsafe text: nothing is sent.
    Form67->Edit3->setText(QStringLiteral("a;b"));
    Press();
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Куда")));
    EXPECT_TRUE(Sent().empty());
    Form67->Edit3->clear();
    // A comma price stops before any goods.
    Form67->Edit16->setText(QStringLiteral("1,50"));
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибочная цена"));
    // All attributes are accepted, up to step 13, and no 64h has gone out; the last request is
    // still a 72h.
    EXPECT_EQ(Form67->SaleStage(), 13.0);
    EXPECT_EQ(Codes(Sent()).back(), 0x72);
    // Blanks around a price pass, and the price goes as it was checked.
    Form67->Edit16->setText(QStringLiteral(" 1.50 "));
    // Leaves the payment type unchosen, so that the press sells the goods and stops one step
    // later, at the payment.
    Form67->ComboBox3->setCurrentIndex(-1);
    Press();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Ошибочный тип оплаты"));
    const Sequence sent = Sent();
    // Both goods and the total. The payment is found unsendable before its 67h, so the stage stays
    // at 15.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1].second, "135790;10002;1.000;1.50;");
    EXPECT_EQ(Form67->SaleStage(), 15.0);
  });
  // A payment type the wrapper refuses is an error: the sale stays before the payment.
  status::SetPaymentTypeCount(12);
  reg_.State().sales.fiscalOpen = false;  // the receipt left open by the stopped sale
  // Empties the list, so the last request checked below comes from the new sale.
  Sent();
  ShowModal(Form67, [this] {
    Form67->ComboBox3->setCurrentIndex(11);
    Press();
    EXPECT_EQ(Form67->SaleStage(), 15.0);
    EXPECT_FALSE(presenter_.lastMessage().isEmpty());
    // The total is the last command sent: the payment is refused on this side and never reaches
    // the register.
    EXPECT_EQ(Codes(Sent()).back(), 0x6D);
  });
}

TEST_F(TicketSalesWindowTest, GoodsAndTheSpoiledTicketsReport) {
  ShowModal(Form67, [this] {
    Form67->Button4Click();
    EXPECT_TRUE(presenter_.messages().isEmpty());
    EXPECT_EQ(Sent(), (Sequence{{0x24, W("135790;10001;ТАРИФ;0;1;00;;")},
                                {0x24, W("135790;10002;Страх.збір;1;1;00;;")},
                                {0x24, W("135790;10003;Багаж;2;1;00;;")}}));
    // Checked before RefuseOnce below replaces the handler for 24h, as that one answers without
    // storing any goods.
    EXPECT_EQ(reg_.State().sales.goodsPayments.goods.count(10003), 1u);
    RefuseOnce(0x24, ";10002;");
    Form67->Button4Click();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Добавление товара:\n  ")));
    // Adding stops at the first refusal: 10001 and the refused 10002 are sent, 10003 is not.
    EXPECT_EQ(Sent().size(), 2u);

    Form67->Button2Click();  // the simulated register knows no report 8
    EXPECT_EQ(LastRequest().data, "135790;8;");
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Печать дневных отчетов:\n  ")));
    Answer(0xA1, "0000");
    // The earlier messages are still in the list, so success is shown by the count not growing.
    const qsizetype before = presenter_.messages().size();
    Form67->Button2Click();
    EXPECT_EQ(presenter_.messages().size(), before);
    EXPECT_EQ(Form67->Edit11->text(), QStringLiteral("0000"));
  });
}

}  // namespace
}  // namespace windowtest

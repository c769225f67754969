// The non-fiscal receipt, service cash, cash drawer and receipt copy windows against the
// simulator: the commands each button sends, the checks before them, and the messages.
#include "support/window_fixture.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <optional>

#include "app/main_window.h"
#include "sales/amount_text.h"
#include "sales/cash_drawer_window.h"
#include "sales/non_fiscal_receipt_window.h"
#include "sales/receipt_copy_window.h"
#include "sales/service_cash_window.h"
#include "sales/tape_copy_window.h"
#include "session/session_state.h"

namespace windowtest {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Pairs of command code and data text are the unit compared here, so a test pins both which
// commands a button sends and their exact order.
class ReceiptWindowsTest : public WindowTest {
 protected:
  // The command codes and data texts the register saw since the last call.
  std::vector<std::pair<uint8_t, std::string>> Sent() {
    std::vector<std::pair<uint8_t, std::string>> out;
    // TakeRequests hands over the requests gathered so far, so each expectation covers only the
    // traffic since the previous one. A test that skips a call carries the older requests into its
    // next comparison.
    for (const sim::Request& r : TakeRequests()) out.emplace_back(r.cmd, r.data);
    return out;
  }
  using Sends = std::vector<std::pair<uint8_t, std::string>>;
  // Builds the expected data text: the password, a semicolon, then the rest as given. P() is the
  // password and its semicolon alone, and P("0;") adds one field with its own closing semicolon.
  static std::string P(const std::string& rest = {}) { return std::string(kPassword) + ";" + rest; }
};

// One separator of either kind is accepted and blanks around the number are ignored. A second
// comma, or a dot and a comma together, gives no amount at all, not a partly read one: "12,5,0"
// does not become 12.5.
TEST(TextToAmount, DotFirstThenCommaNeverBoth) {
  const struct {
    const char* text;
    std::optional<double> amount;
  } cases[] = {{"12.5", 12.5}, {"12,5", 12.5}, {"12", 12.0}, {"-1.00", -1.0}, {"12,5,0", std::nullopt},
               {"1.2,5", std::nullopt}, {"", std::nullopt}, {"abc", std::nullopt}, {" 3.25 ", 3.25}};
  // Comparing optionals checks presence as well as value, so an unreadable text cannot pass as 0.
  // Exact comparison of doubles works because amounts such as 12.5 and 3.25 have exact binary
  // forms.
  for (const auto& c : cases) EXPECT_EQ(sales::TextToAmount(QString::fromUtf8(c.text)), c.amount) << c.text;
}

TEST_F(ReceiptWindowsTest, NonFiscalReceiptPrintsEveryLineWithoutSemicolons) {
  ShowModal(Form8, [&] {
    SaveScreenshot(Form8, QStringLiteral("Form8"));
    // Three things are tried in one text: the empty second line must still be printed as an empty
    // line, "цена; 12;50" must lose both semicolons and become "цена 1250", and the final line
    // break must not add a fourth line.
    Form8->Memo1->setPlainText(U("Первая строка\n\nцена; 12;50\n"));
    Form8->Button2Click();
  });
  // The semicolon ends a field in the data text, so one left inside a line would split it in two.
  // The only semicolons after the password are the ones that close each field.
  EXPECT_EQ(Sent(), (Sends{{0x60, P()}, {0x61, P(W("Первая строка") + ";")}, {0x61, P(";")},
                          {0x61, P(W("цена 1250") + ";")}, {0x65, P("0;")}}));
  EXPECT_TRUE(presenter_.messages().isEmpty());
  // The register's state is read under its lock, which is held until the end of the test; nothing
  // that talks to the register may follow in this scope.
  auto lock = reg_.Lock();
  EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
}

TEST_F(ReceiptWindowsTest, NonFiscalReceiptEmptyMemoAndRefusals) {
  // An empty memo is no error: the receipt opens and closes with no print command between.
  Form8->Memo1->clear();
  Form8->Button2Click();
  EXPECT_EQ(Sent(), (Sends{{0x60, P()}, {0x65, P("0;")}}));
  // A line longer than one print command holds is refused before the receipt opens.
  Form8->Memo1->setPlainText(QString(220, QLatin1Char('x')));
  Form8->Button2Click();
  // Not even the opening 60h is sent, so the length of the lines is checked before any traffic and
  // a refusal leaves no receipt to close.
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Строка 1 не помещается")));
}

// Once the receipt is open, a failed line must stop the printing but still lead to the closing
// 65h. The three cases differ only in how the first 61h fails: no answer, a damaged answer, or a
// proper answer carrying an error code.
TEST_F(ReceiptWindowsTest, NonFiscalReceiptIsClosedAfterAFailedLine) {
  // A fault on the first line: the opening before it is answered as usual.
  const auto onFirstLine = [](sim::Fault::Kind kind, int count) {
    sim::Fault fault{kind, count};
    // Lets one request pass before the fault applies. The 60h is answered, the 61h is hit, and
    // with a count of 1 the fault is used up before the 65h.
    fault.after = 1;
    return fault;
  };
  const struct {
    const char* name;
    std::optional<sim::Fault> fault;  // none: the line is refused with a result code
    Sends sent;
  } cases[] = {
      {"unanswered", onFirstLine(sim::Fault::Silence, 1), {{0x60, P()}, {0x61, P("a;")}, {0x65, P("0;")}}},
      {"bad checksum", onFirstLine(sim::Fault::BadChecksum, 1), {{0x60, P()}, {0x61, P("a;")}, {0x65, P("0;")}}},
      {"refused", std::nullopt, {{0x60, P()}, {0x61, P("a;")}, {0x65, P("0;")}}},
  };
  // Two lines are typed so that the expected sequences prove something: "b" must never appear,
  // because printing ends at the failed "a".
  Form8->Memo1->setPlainText(QStringLiteral("a\nb"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    {
      // The inner braces release the lock before the click below starts traffic with the register.
      // Clearing the flag makes each case begin with a closed receipt, whatever the case before
      // left.
      auto lock = reg_.Lock();
      reg_.State().sales.nonFiscalOpen = false;
    }
    if (c.fault) {
      reg_.AddFault(*c.fault);
    } else {
      // The register does answer here, but with code 0103 in place of success, so the window meets
      // a refusal and not a lost exchange.
      Answer(0x61, "0103");
    }
    Form8->Button2Click();
    // The line appears once in every case, so a failed 61h is not sent again by the window; the
    // next request is already the closing.
    EXPECT_EQ(Sent(), c.sent);
    // The line's fault alone: the closing went through.
    EXPECT_EQ(presenter_.messages().size(), 1) << presenter_.messages().join(QStringLiteral("|")).toStdString();
    auto lock = reg_.Lock();
    EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
  }
}

TEST_F(ReceiptWindowsTest, TypingASemicolonWarnsAndKeepsTheCharacter) {
  ShowModal(Form8, [&] {
    Form8->Memo1->setFocus();
    // The event is sent straight to the memo with its text filled in, which is what the editor
    // inserts. The letter after it shows that typing goes on normally once the question is
    // answered.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Semicolon, Qt::NoModifier, QStringLiteral(";"));
    QCoreApplication::sendEvent(Form8->Memo1, &press);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Form8->Memo1, &letter);
  });
  ASSERT_EQ(presenter_.shown.size(), 2u);  // the modal run, then one question box
  EXPECT_EQ(presenter_.shown[1].kind, ui::Shown::Question);
  EXPECT_EQ(presenter_.shown[1].text, U("; - недопустимый символ, \n   будет удален при печати чека!"));
  EXPECT_EQ(presenter_.shown[1].caption, U("Ввод текста"));
  // The warning does not swallow the key: the semicolon stays in the memo and is dropped only when
  // the receipt is printed.
  EXPECT_EQ(Form8->Memo1->toPlainText(), QStringLiteral(";a"));
  EXPECT_FALSE(Form8->Memo1->document()->isUndoAvailable() && Form8->Memo1->toPlainText() == QStringLiteral(";"));
}

// One combination of model, firmware version and priority, with the path it must take: direct
// means a single 6Eh, otherwise the sum travels inside a receipt of its own.
struct CashCase {
  const char* name;
  const char* model;
  const char* version;
  const char* priority;
  bool direct;
};

// Version and priority decide together: 2.02 goes direct at medium but through a receipt at high,
// and 3.00 at medium uses the receipt too. The GLD-700+ goes direct at 3.00 with high priority.
TEST_F(ReceiptWindowsTest, ServiceCashTakesThePathByModelVersionAndPriority) {
  const CashCase cases[] = {
      {"GLD-700+ at 3.00 high", "Velkor GLD-700+", "3.00", "high", true},
      {"2.02 medium", "Velkor KT-V57", "2.02", "medium", true},
      {"2.02 high", "Velkor KT-V57", "2.02", "high", false},
      {"3.00 medium", "Velkor KT-V57", "3.00", "medium", false},
  };
  for (const CashCase& c : cases) {
    SCOPED_TRACE(c.name);
    Form1->ModelName = QString::fromUtf8(c.model);
    session::State().VersionText = QString::fromUtf8(c.version);
    session::State().PriorityLevel = QString::fromUtf8(c.priority);
    // Both directions run for each case, the deposit typed with a comma and the withdrawal with a
    // dot, so both separators are followed down to the data sent.
    for (bool withdrawal : {false, true}) {
      presenter_.clear();
      Form9->Edit1->setText(withdrawal ? QStringLiteral("1.5") : QStringLiteral("12,5"));
      Form9->Edit3->setText(QStringLiteral("3"));
      withdrawal ? Form9->Button2Click() : Form9->Button3Click();
      // The sign comes from the button, not from the typed text, and the amount is sent with a dot
      // and two decimals: "12,5" becomes 12.50 and "1.5" becomes -1.50.
      const std::string amount = withdrawal ? "-1.50" : "12.50";
      if (c.direct) {
        EXPECT_EQ(Sent(), (Sends{{0x6E, P("3;" + amount + ";")}}));
      } else {
        // The receipt path needs all three commands in this order: 63h opens, 77h carries the
        // amount, 65h closes. The operator number 3 goes into the opening here, while the direct
        // command carries it itself.
        EXPECT_EQ(Sent(), (Sends{{0x63, P("3;0;2;")}, {0x77, P("0;" + amount + ";")}, {0x65, P("0;")}}));
      }
      const QString operation = withdrawal ? U("Служебное изъятие денег") : U("Служебный внос денег");
      EXPECT_EQ(presenter_.messages(), QStringList{operation + U(" - Успешно!")});
    }
  }
  // 1000.00 in the drawer, +12.50 -1.50 per case.
  EXPECT_EQ(Form9->Edit2->text(), QStringLiteral("1044.00"));
  ShowModal(Form9, [] { SaveScreenshot(Form9, QStringLiteral("Form9")); });
}

// The amount and then the operator number are checked before any command, so bad input costs no
// traffic. Only a refusal by the register can leave a receipt open, and the last part covers that.
TEST_F(ReceiptWindowsTest, ServiceCashRefusalsAndAFailedInReceiptStepCloseTheReceipt) {
  session::State().VersionText = QStringLiteral("3.00");
  Form9->Edit1->setText(QStringLiteral("12,5,0"));
  Form9->Button3Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(presenter_.lastMessage(), U("Неверно введенная сумма.\nРазделитель дробной части '.' либо ','"));
  // The amount is made valid first, so the next refusal can come only from the operator number.
  Form9->Edit1->setText(QStringLiteral("1.00"));
  Form9->Edit3->setText(QStringLiteral("x"));
  Form9->Button3Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(presenter_.lastMessage().contains(U("Номер оператора")));
  // 77h refused: the reason behind the operation's name, then the receipt is closed.
  Form9->Edit3->setText(QStringLiteral("1"));
  // A marker text no answer could produce. If it is still there afterwards, the failed withdrawal
  // did not touch the displayed sum.
  Form9->Edit2->setText(QStringLiteral("kept"));
  presenter_.clear();
  Answer(0x77, "0104");
  Form9->Button2Click();
  // The closing follows the refused 77h. Without it the receipt would stay open.
  EXPECT_EQ(Sent(), (Sends{{0x63, P("1;0;2;")}, {0x77, P("0;-1.00;")}, {0x65, P("0;")}}));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Служебное изъятие денег:\n  ")));
  EXPECT_EQ(Form9->Edit2->text(), QStringLiteral("kept"));
  auto lock = reg_.Lock();
  EXPECT_FALSE(reg_.State().sales.fiscalOpen);
}

// A missing parameter earns a warning but does not stop the command: the empty field is sent as it
// is and the register decides.
TEST_F(ReceiptWindowsTest, CashDrawerWarnsOnMissingParametersAndSendsAllTheSame) {
  const struct {
    const char* on;
    const char* delay;
    bool warned;
  } cases[] = {{"", "", true}, {"", "5", true}, {"10", "", true}, {"10", "5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.on) + "/" + c.delay);
    presenter_.clear();
    Form47->Edit3->setText(QString::fromUtf8(c.on));
    Form47->Edit4->setText(QString::fromUtf8(c.delay));
    Form47->Button2Click();
    // Empty texts keep their semicolons, so the fields stay in place: an empty first value with 5
    // as the second goes out as ";5;" after the password.
    EXPECT_EQ(Sent(), (Sends{{0x87, P(std::string(c.on) + ";" + c.delay + ";")}}));
    const bool refused = std::string(c.on).empty() || std::string(c.delay).empty();
    // The warning first; the register's refusal of an empty field behind the heading.
    ASSERT_EQ(presenter_.messages().size(), (c.warned ? 1 : 0) + (refused ? 1 : 0));
    if (c.warned) {
      EXPECT_EQ(presenter_.messages().value(0), U("Не установлены параметры команды!"));
    }
    if (refused) {
      EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Проверка состояния регистратора:\n  ")));
      EXPECT_NE(Form47->Edit2->text(), QStringLiteral("0000"));
    } else {
      EXPECT_EQ(Form47->Edit2->text(), QStringLiteral("0000"));
    }
  }
  Form47->Button3Click();
  // This button takes no parameters, so the two fields above play no part in it.
  EXPECT_EQ(Sent(), (Sends{{0x83, P()}}));
  EXPECT_EQ(Form47->Edit2->text(), QStringLiteral("0000"));
  ShowModal(Form47, [] { SaveScreenshot(Form47, QStringLiteral("Form47")); });
}

// The copy command runs inside a non-fiscal receipt: 60h before it, 65h after it. The numbers are
// checked before the 60h, and a refusal between the two must still reach the 65h.
TEST_F(ReceiptWindowsTest, ReceiptCopiesCheckNumbersFirstAndAlwaysCloseTheReceipt) {
  Form41->Edit2->setText(QStringLiteral("1"));
  Form41->Edit4->setText(QStringLiteral("1"));
  Form41->Button2Click();
  EXPECT_EQ(Sent(), (Sends{{0x60, P()}, {0xA5, P("1;1;")}, {0x65, P("0;")}}));
  EXPECT_EQ(Form41->Edit3->text(), QStringLiteral("0000"));
  // A bad number sends nothing at all.
  Form41->Edit4->setText(QStringLiteral("1x"));
  Form41->Button2Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(presenter_.lastMessage().contains(U("Последний сквозной номер чека")));
  // A refused copy shows its reason and code; the receipt is closed all the same.
  presenter_.clear();
  Form41->Edit2->setText(QStringLiteral("5"));
  Form41->Edit4->setText(QStringLiteral("2"));
  Form41->Button2Click();
  // The window does not compare the two numbers: 5 and 2 go out as typed, and it is the register
  // that answers 0204.
  EXPECT_EQ(Sent(), (Sends{{0x60, P()}, {0xA5, P("5;2;")}, {0x65, P("0;")}}));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Џечать копии чека:\n  ")));
  EXPECT_EQ(Form41->Edit3->text(), QStringLiteral("0204"));
  auto lock = reg_.Lock();
  EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
}

TEST_F(ReceiptWindowsTest, TapeCopiesByDateFillTheLabelsAndClicksCarryTheNumbers) {
  ShowModal(Form54, [&] {
    EXPECT_EQ(Form54->DateTimePicker1->date(), QDate::currentDate());
    // Before a search the label holds 13 blanks, not an empty text. The end of this test depends
    // on that.
    EXPECT_EQ(Form54->Label3->text(), QString(13, QLatin1Char(' ')));
    Form54->DateTimePicker1->setDate(QDate(2014, 9, 27));
    Form54->DateTimePicker2->setDate(QDate(2014, 9, 28));
    Form54->Button1Click();
    // Each date is sent as day, month and two-digit year, so 27 September 2014 becomes 270914, and
    // each is followed by the time 1200.
    EXPECT_EQ(Sent(), (Sends{{0xEE, P("270914;1200;280914;1200;0;")}}));
    EXPECT_EQ(Form54->Label3->text(), QStringLiteral("15"));
    EXPECT_EQ(Form54->Label4->text(), QStringLiteral("42"));
    // A double-click is a click first, then the double-click.
    const QPoint at(2, 2);
    // Sends real mouse events to the label instead of calling its handlers, so the way it tells a
    // click from a double-click is tested too.
    const auto mouse = [&](QEvent::Type type) {
      QMouseEvent e(type, at, Form54->Label4->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(Form54->Label4, &e);
    };
    // Both fields are set to a number no label holds, so each later change shows which field a
    // click wrote to.
    Form54->Edit1->setText(QStringLiteral("1"));
    Form54->Edit2->setText(QStringLiteral("1"));
    mouse(QEvent::MouseButtonPress);
    mouse(QEvent::MouseButtonRelease);
    // A single click on Label4 fills only Edit2; the double-click below puts the same 42 into
    // Edit1.
    EXPECT_EQ(Form54->Edit2->text(), QStringLiteral("42"));
    EXPECT_EQ(Form54->Edit1->text(), QStringLiteral("1"));
    mouse(QEvent::MouseButtonDblClick);
    mouse(QEvent::MouseButtonRelease);
    EXPECT_EQ(Form54->Edit1->text(), QStringLiteral("42"));
    // Replaces the 42 left by the double-click, so the copy below is asked for from 15 to 42.
    Form54->Label3Click();
    EXPECT_EQ(Form54->Edit1->text(), QStringLiteral("15"));
    Form54->Button3Click();
    EXPECT_EQ(Sent(), (Sends{{0xEB, P("15;42;")}}));
    EXPECT_EQ(Form54->Edit5->text(), QStringLiteral("0000"));
    SaveScreenshot(Form54, QStringLiteral("Form54"));
  });
  // Blanks carried from a label before any search stop the numbers' check.
  Form54->Label3->setText(QString(13, QLatin1Char(' ')));
  // The click copies the blanks into Edit1 as they are, and the check behind Button3 then has to
  // refuse them before anything is sent.
  Form54->Label3Click();
  Form54->Button3Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(presenter_.lastMessage().contains(U("Начальный номер")));
}

TEST_F(ReceiptWindowsTest, MenuItemsShowTheirWindows) {
  const std::pair<QAction*, QDialog*> items[] = {
      {Form1->N9, Form8}, {Form1->N10, Form9}, {Form1->N41, Form47}, {Form1->N47, Form41}, {Form1->N15, Form54}};
  for (const auto& [item, window] : items) {
    bool shown = false;
    // The callback must be registered before the trigger, since the window is shown from inside
    // it. The flag stays false if the menu item opens nothing or opens another window.
    OnModal(window, [&] { shown = true; });
    item->trigger();
    EXPECT_TRUE(shown) << item->objectName().toStdString();
  }
  ShowModal(Form41, [] { SaveScreenshot(Form41, QStringLiteral("Form41")); });
}

}  // namespace
}  // namespace windowtest

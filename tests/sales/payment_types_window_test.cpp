// The payment-types window against the simulator: the grid that follows the number of
// payment types and the model, adding a payment type, reading them back, printing them
// in a non-fiscal receipt, and the failures of each.
#include "support/window_fixture.h"

#include "sales/payment_types.h"
#include "sim/commands.h"
#include "sales/payment_types_window.h"
#include "status/status_bytes.h"
#include "ui/grid.h"

namespace windowtest {
namespace {

// These two names differ in what the window does with them: the first brings the sixth column and
// enables CheckBox4, the second leaves both out.
const char kTerminalModel[] = "Velkor KT-270";
const char kPlainModel[] = "Velkor KT-V57";
const QString kAllowed = QStringLiteral("Разрешено");
const QString kForbidden = QStringLiteral("Запрещено");

// A handler that answers every request alike.
sim::Register::Handler Fixed(const std::string& code, const std::string& data = {}) {
  // The lambda captures copies, because the handler is called long after Fixed has returned and
  // its reference parameters may be gone.
  return [code, data](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, data, code); };
}

// Two counts of payment types are kept apart here: the program's, set by SetModelAndCount, and the
// simulated register's, set by SetRegisterCount. The grid follows the program's count; the
// register's reaches it only through a status read. Tests that need both have to set both.
class PaymentTypesWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form34, std::move(action)); }

  void SetModelAndCount(const char* model, int count) {
    Form1->ModelName = QString::fromLatin1(model);
    status::SetPaymentTypeCount(count);
  }

  // The register's own count (what its 80h reply says) and a payment type it keeps.
  void SetRegisterCount(int count) {
    auto lock = reg_.Lock();
    reg_.State().info.paymentTypeCount = count;
  }
  void SetRegisterType(int number, int permission, const char* utf8Name) {
    // The lock is held because the simulator uses the same state when it answers requests. An
    // entry with this number is overwritten.
    auto lock = reg_.Lock();
    reg_.State().sales.goodsPayments.paymentTypes[number] = {permission, W(utf8Name)};
  }

  // Columns 1.. of a grid row.
  static QStringList Row(int row) {
    // Column 0 holds the payment number and is skipped. A row is thus name, sale, return, change
    // and, with the sixth column, terminal. Payment n is on grid row n + 1, since row 0 has the
    // titles.
    QStringList cells;
    for (int col = 1; col < ui::ColCount(Form34->StringGrid1); ++col) cells << ui::Cell(Form34->StringGrid1, col, row);
    return cells;
  }

  // cols must be 5 or 6, as the titles list has six entries. A failed ASSERT leaves only this
  // helper, and the calling test goes on.
  static void ExpectFrame(int count, int cols) {
    const QTableWidget* grid = Form34->StringGrid1;
    ASSERT_EQ(ui::RowCount(grid), count + 1);
    ASSERT_EQ(ui::ColCount(grid), cols);
    const QStringList titles = {QStringLiteral("Номер"),   QStringLiteral("Название"),
                                QStringLiteral("Продажа"), QStringLiteral("Возврат"),
                                QStringLiteral("Сдача наличными"), QStringLiteral("Работа с терминалом")};
    for (int col = 0; col < cols; ++col) EXPECT_EQ(ui::Cell(grid, col, 0), titles[col]);
    for (int n = 0; n < count; ++n) EXPECT_EQ(ui::Cell(grid, 0, n + 1), QString::number(n));
    EXPECT_EQ(Form34->CheckBox4->isEnabled(), cols == 6);
  }

  // Answers the receipt commands of the print.
  void AnswerReceipt() {
    // A receipt takes three commands: 60h opens it, 61h prints one line and 65h closes it. These
    // fixed replies accept each of them, whatever state the register is in.
    Answer(0x60, "0000");
    Answer(0x61, "0000");
    Answer(0x65, "0000");
  }

  static std::vector<std::string> PrintedLines(const std::vector<sim::Request>& requests) {
    std::vector<std::string> lines;
    // Takes the 61h requests only, in the order sent, and leaves out the reads, the opening and
    // the closing.
    for (const sim::Request& r : requests)
      if (r.cmd == 0x61) lines.push_back(r.data);
    return lines;
  }
};

TEST_F(PaymentTypesWindowTest, MenuItemShowsTheWindowWithItsControls) {
  SetModelAndCount(kPlainModel, 10);
  Form1->N36->trigger();
  ASSERT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form34")});
  EXPECT_EQ(Form34->windowTitle(), QStringLiteral("Параметры оплаты"));
  EXPECT_EQ(Form34->GroupBox1->title(), QStringLiteral("Добавить форму оплаты"));
  EXPECT_EQ(Form34->Label2->text(), QStringLiteral("Номер:"));
  EXPECT_EQ(Form34->Label1->text(), QStringLiteral("Наименование:"));
  // One character limits the number that can be typed to 0 to 9.
  EXPECT_EQ(Form34->Edit2->maxLength(), 1);
  EXPECT_EQ(Form34->Edit1->maxLength(), 20);
  EXPECT_EQ(Form34->CheckBox1->text(), QStringLiteral("Разрешение использования при продаже"));
  EXPECT_EQ(Form34->CheckBox2->text(), QStringLiteral("Разрешение использования при возврате"));
  EXPECT_EQ(Form34->CheckBox3->text(), QStringLiteral("Разрешение начисления сдачи наличными"));
  EXPECT_EQ(Form34->CheckBox4->text(), QStringLiteral("Работа с терминалом"));
  EXPECT_EQ(Form34->Button2->text(), QStringLiteral("Добавить"));
  EXPECT_EQ(Form34->Button3->text(), QStringLiteral("Прочитать"));
  EXPECT_EQ(Form34->Button4->text(), QStringLiteral("Распечатать"));
  EXPECT_EQ(Form34->Button1->text(), QStringLiteral("Закрыть"));
  EXPECT_FALSE(Form34->Button2->isEnabled());
  ExpectFrame(10, 5);
  EXPECT_TRUE(Requests().empty());
}

// The cases run one after another on the same window, so the grid has to shrink as well as grow
// and the sixth column has to go as well as come. No case reads or prints, which keeps the window
// in the state where each showing starts afresh.
TEST_F(PaymentTypesWindowTest, TheGridFollowsTheCountAndTheModelAtEachShowing) {
  const struct {
    int count;
    const char* model;
    int cols;
  } cases[] = {{4, kPlainModel, 5}, {10, kTerminalModel, 6}, {12, kPlainModel, 5}, {12, kTerminalModel, 6},
               {4, kTerminalModel, 6}, {0, kPlainModel, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + c.model);
    SetModelAndCount(c.model, c.count);
    // The inputs are filled before the window is shown, so the checks inside prove that the
    // showing itself clears them.
    Form34->Edit1->setText(QStringLiteral("typed"));
    Form34->Edit2->setText(QStringLiteral("3"));
    Form34->CheckBox1->setChecked(true);
    WithWindow([&] {
      ExpectFrame(c.count, c.cols);
      // Joining the cells gives an empty string only if every one of them is empty.
      for (int row = 1; row <= c.count; ++row) EXPECT_EQ(Row(row).join(QString()), QString());
      // Until the first read or print each showing clears the inputs.
      EXPECT_TRUE(Form34->Edit1->text().isEmpty());
      EXPECT_TRUE(Form34->Edit2->text().isEmpty());
      EXPECT_FALSE(Form34->CheckBox1->isChecked());
      EXPECT_FALSE(Form34->Button2->isEnabled());
    });
  }
  EXPECT_TRUE(Requests().empty());
}

// The permission byte is a sum of bits: 01h sale, 02h return, 10h terminal, 80h change. Payment 3
// with sale, change and terminal ticked gives 01h + 80h + 10h = 91h. The same ticks for payment 0
// give 81h, because the terminal bit is left out for that number.
TEST_F(PaymentTypesWindowTest, AddIsEnabledByNumberAndNameAndSendsThePermissionByte) {
  SetModelAndCount(kTerminalModel, 4);
  const struct {
    const char* number;
    bool sale, giveBack, change, terminal;
    const char* data;
  } cases[] = {
      {"3", true, false, true, true, "135790;3;91;Безготівка;"},
      {"0", true, false, true, true, "135790;0;81;Безготівка;"},
      {"2", false, false, false, false, "135790;2;00;Безготівка;"},
      {"1", false, true, false, false, "135790;1;02;Безготівка;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    presenter_.clear();
    WithWindow([&] {
      Form34->Edit2->setText(QString::fromLatin1(c.number));
      // This holds in later cases too: nothing has been read yet, so the showing has cleared the
      // name typed in the case before. A read inside this loop would make the check fail.
      EXPECT_FALSE(Form34->Button2->isEnabled());
      Form34->Edit1->setText(QStringLiteral("Безготівка"));
      EXPECT_TRUE(Form34->Button2->isEnabled());
      Form34->CheckBox1->setChecked(c.sale);
      Form34->CheckBox2->setChecked(c.giveBack);
      Form34->CheckBox3->setChecked(c.change);
      Form34->CheckBox4->setChecked(c.terminal);
      Form34->Button2->click();
      // The grid is not refreshed by an add.
      EXPECT_EQ(Row(4).join(QString()), QString());
    });
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
    const sim::Request sent = LastRequest();
    EXPECT_EQ(sent.cmd, 0x2D);
    EXPECT_EQ(sent.data, W(c.data));
  }
  // What was added reads back.
  WithWindow([&] {
    Form34->Button3->click();
    // Row 4 is payment 3, added in the first case with 91h. All four fields come back from the
    // register, not from the inputs.
    EXPECT_EQ(Row(4), (QStringList{QStringLiteral("Безготівка"), kAllowed, kForbidden, kAllowed, kAllowed}));
  });
}

// Two kinds of refusal. A number that is no digit, or a name with a semicolon, which would split
// into two fields, is stopped in the window and no request is made. A number the register doesn't
// have goes out and comes back as an error.
TEST_F(PaymentTypesWindowTest, AddRefusesABadNumberOrNameAndShowsTheRegistersError) {
  SetModelAndCount(kPlainModel, 4);
  WithWindow([&] {
    Form34->Edit1->setText(QStringLiteral("Name"));
    Form34->Edit2->setText(QStringLiteral("x"));
    // click() does nothing on a disabled button, so the message it brings also shows that any text
    // in both inputs enables the button; what they hold is checked only now.
    Form34->Button2->click();
    Form34->Edit2->setText(QStringLiteral("1"));
    Form34->Edit1->setText(QStringLiteral("a;b"));
    Form34->Button2->click();
  });
  ASSERT_EQ(presenter_.messages().size(), 2);
  EXPECT_TRUE(presenter_.messages()[0].contains(QStringLiteral("Номер")));
  EXPECT_TRUE(presenter_.messages()[1].contains(QStringLiteral("Наименование")));
  EXPECT_TRUE(Requests().empty());
  // Payment 5 of a register with four: the register's refusal behind the heading.
  presenter_.clear();
  WithWindow([&] {
    Form34->Edit2->setText(QStringLiteral("5"));
    Form34->Edit1->setText(QStringLiteral("Name"));
    Form34->Button2->click();
  });
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Добавление формы оплаты:\n  ")));
  // The program's count is 4 as well, yet the request for payment 5 is sent: the range is left to
  // the register to judge. The permission is 00 because no box is ticked.
  EXPECT_EQ(LastRequest().data, "135790;5;00;Name;");
}

TEST_F(PaymentTypesWindowTest, ReadFillsEveryRowWithNameAndPermissions) {
  // 91h is 80h + 10h + 01h: change, terminal and sale allowed, return forbidden. This is the row
  // expected for payment 2 below.
  SetRegisterType(2, 0x91, "Картка");
  // The model decides only what is shown. Both passes send the same four requests, but the second
  // has no column for the terminal bit. Running the six-column model first also makes the second
  // showing drop a column from a grid already filled.
  for (const char* model : {kTerminalModel, kPlainModel}) {
    SCOPED_TRACE(model);
    SetModelAndCount(model, 4);
    const bool terminal = std::string(model) == kTerminalModel;
    TakeRequests();
    WithWindow([&] {
      Form34->Button3->click();
      EXPECT_EQ(Row(1), (QStringList{QStringLiteral("ГОТІВКА"), kAllowed, kAllowed, kAllowed} +
                         (terminal ? QStringList{kForbidden} : QStringList{})));
      EXPECT_EQ(Row(2), (QStringList{QStringLiteral("КАРТКА"), kAllowed, kAllowed, kForbidden} +
                         (terminal ? QStringList{kAllowed} : QStringList{})));
      EXPECT_EQ(Row(3), (QStringList{QStringLiteral("Картка"), kAllowed, kForbidden, kAllowed} +
                         (terminal ? QStringList{kAllowed} : QStringList{})));
      // Payment 3 was never set in the register: its name is empty and no permission bit is set.
      // That is a valid answer and not an error, so the row is still filled.
      EXPECT_EQ(Row(4), (QStringList{QString(), kForbidden, kForbidden, kForbidden} +
                         (terminal ? QStringList{kForbidden} : QStringList{})));
      EXPECT_TRUE(Form34->Button2->isEnabled());
      EXPECT_TRUE(Form34->Button3->isEnabled());
      if (terminal) SaveScreenshot(Form34, QStringLiteral("Form34"));
    });
    std::vector<std::string> sent;
    for (const sim::Request& r : TakeRequests()) {
      // One 2Eh request goes out per payment type, with the password and then the number counted
      // from 0.
      EXPECT_EQ(r.cmd, 0x2E);
      sent.push_back(r.data);
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"135790;0;", "135790;1;", "135790;2;", "135790;3;"}));
  }
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join(QStringLiteral("|")).toStdString();
}

// Payments 0 and 1 are answered well and payment 2 is not, so rows 1 and 2 stay filled, row 3 and
// those after it stay empty, and payments 3 to 5 are never asked for. That makes three requests in
// each case, whether the register reports an error or the permission can't be parsed.
TEST_F(PaymentTypesWindowTest, AFailedReadStopsWithTheRowsAlreadyFilled) {
  SetModelAndCount(kPlainModel, 6);
  const struct {
    const char* name;
    const char* code;  // answer to payment 2
    const char* data;
    QString message;   // what the message begins with
  } cases[] = {
      {"register error", "0203", "", QStringLiteral("Чтение форм оплаты:\n  ")},
      {"permission not a number", "0000", "ZZ;Name;", QStringLiteral("Некорректные числовые данные... Ошибка.")},
      {"permission missing", "0000", "", QStringLiteral("Некорректные числовые данные... Ошибка.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    TakeRequests();
    // The handler refers to this pass's case and is replaced at the start of the next one. Field 0
    // of the request is the password, so field 1 is the payment number.
    reg_.On(0x2E, [&c](sim::Register& r, const sim::Request& request) {
      if (sim::Fields(request).Int(1) == 2) return sim::MakeReply(r, c.data, c.code);
      return sim::MakeReply(r, "01;Pay;");
    });
    WithWindow([&] {
      Form34->Button3->click();
      EXPECT_EQ(Row(1), (QStringList{QStringLiteral("Pay"), kAllowed, kForbidden, kForbidden}));
      EXPECT_EQ(Row(2), (QStringList{QStringLiteral("Pay"), kAllowed, kForbidden, kForbidden}));
      for (int row = 3; row <= 6; ++row) EXPECT_EQ(Row(row).join(QString()), QString()) << row;
      // The buttons have to be usable again after a failure too, or the user could not repeat the
      // read.
      EXPECT_TRUE(Form34->Button2->isEnabled());
      EXPECT_TRUE(Form34->Button3->isEnabled());
    });
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().startsWith(c.message)) << presenter_.lastMessage().toStdString();
    EXPECT_EQ(TakeRequests().size(), 3u);
  }
}

// A read marks the window's content as worth keeping, and from then on a showing leaves the grid
// and the inputs alone. A change of count or model rebuilds the grid, which empties its rows, but
// the inputs still stay.
TEST_F(PaymentTypesWindowTest, AKeptGridIsRebuiltWhenTheCountChangesBetweenShowings) {
  SetModelAndCount(kPlainModel, 4);
  // The register says 12 while the program still works with 4, so the two differ until the status
  // button is pressed below.
  SetRegisterCount(12);
  WithWindow([&] {
    Form34->Button3->click();
    Form34->Edit1->setText(QStringLiteral("typed"));
  });
  // Shown again with the same count: the grid and the inputs stay.
  WithWindow([&] {
    ExpectFrame(4, 5);
    EXPECT_EQ(ui::Cell(Form34->StringGrid1, 1, 1), QStringLiteral("ГОТІВКА"));
    EXPECT_EQ(Form34->Edit1->text(), QStringLiteral("typed"));
  });
  // The main window's status button reads the register's count of 12.
  Form1->SetControls();
  ASSERT_TRUE(Form1->Button2->isEnabled());
  Form1->Button2->click();
  ASSERT_EQ(status::PaymentTypeCount(), 12);
  TakeRequests();
  WithWindow([&] {
    ExpectFrame(12, 5);
    // Names read under the old count are gone as well; the rows fill again only with the next
    // read.
    for (int row = 1; row <= 12; ++row) EXPECT_EQ(Row(row).join(QString()), QString()) << row;
    EXPECT_EQ(Form34->Edit1->text(), QStringLiteral("typed"));
    Form34->Button3->click();
    EXPECT_EQ(ui::Cell(Form34->StringGrid1, 1, 2), QStringLiteral("КАРТКА"));
    EXPECT_EQ(Row(12), (QStringList{QString(), kForbidden, kForbidden, kForbidden}));
  });
  // Exactly one request per row: neither showing the window nor rebuilding the grid asks the
  // register for anything.
  EXPECT_EQ(TakeRequests().size(), 12u);
  // Another model: the terminal column comes with the rebuilt grid.
  Form1->ModelName = QString::fromLatin1(kTerminalModel);
  WithWindow([&] { ExpectFrame(12, 6); });
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join(QStringLiteral("|")).toStdString();
}

// All payment types are read before the receipt is opened, so a failed read can't leave one half
// printed. Each line gives number, name and one digit per permission, 1 for allowed, in the order
// of the columns: 01h is "1-0-0", or "1-0-0-0" with the terminal digit. An empty name leaves two
// spaces before the colon.
TEST_F(PaymentTypesWindowTest, PrintSendsOneLinePerPaymentTypeInANonFiscalReceipt) {
  AnswerReceipt();
  SetRegisterType(2, 0x01, "Sale only");
  const struct {
    const char* model;
    std::vector<std::string> lines;
  } cases[] = {
      {kPlainModel,
       {"0 - ГОТІВКА :1-1-1.\n", "1 - КАРТКА :1-1-0.\n", "2 - Sale only :1-0-0.\n", "3 -  :0-0-0.\n"}},
      {kTerminalModel,
       {"0 - ГОТІВКА :1-1-1-0.\n", "1 - КАРТКА :1-1-0-1.\n", "2 - Sale only :1-0-0-0.\n", "3 -  :0-0-0-0.\n"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    SetModelAndCount(c.model, 4);
    TakeRequests();
    WithWindow([&] {
      Form34->Button4->click();
      EXPECT_TRUE(Form34->Button2->isEnabled());
      EXPECT_TRUE(Form34->Button3->isEnabled());
      EXPECT_TRUE(Form34->Button4->isEnabled());
    });
    const std::vector<sim::Request> sent = TakeRequests();
    EXPECT_EQ(Codes(sent), (std::vector<int>{0x2E, 0x2E, 0x2E, 0x2E, 0x60, 0x61, 0x61, 0x61, 0x61, 0x65}));
    std::vector<std::string> expected;
    // The line feed belongs to the printed text and stands before the semicolon that ends the
    // field.
    for (const std::string& line : c.lines) expected.push_back(W(("135790;" + line + ";").c_str()));
    EXPECT_EQ(PrintedLines(sent), expected);
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[4].data, "135790;");
    EXPECT_EQ(sent.back().data, "135790;0;");
  }
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join(QStringLiteral("|")).toStdString();
}

// Each case breaks one step and lists the commands that still go out. Before the receipt is open,
// a failure ends everything. Once it is open, 65h is sent even after a refused line, because
// otherwise the register would be left with an open receipt. Each case gives exactly one message.
TEST_F(PaymentTypesWindowTest, PrintFailures) {
  SetModelAndCount(kPlainModel, 3);
  const struct {
    const char* name;
    std::function<void(sim::Register&)> arrange;
    std::vector<int> codes;
    int messages;
    // Empty for the receipt commands. startsWith then accepts any text, so the check at the end of
    // the loop takes over for these cases.
    QString first;  // the beginning of the first message
  } cases[] = {
      {"a read fails: nothing printed",
       [](sim::Register& reg) {
         // Payment 0 is answered and payment 1 is not, hence two reads and no 60h.
         reg.On(0x2E, [](sim::Register& r, const sim::Request& request) {
           return sim::Fields(request).Int(1) == 1 ? sim::MakeReply(r, {}, "0203") : sim::MakeReply(r, "01;A;");
         });
       },
       {0x2E, 0x2E}, 1, QStringLiteral("Чтение форм оплаты:\n  ")},
      {"a name with a control byte: nothing printed",
       [](sim::Register& reg) { reg.On(0x2E, Fixed("0000", "01;A\tB;")); }, {0x2E}, 1,
       QStringLiteral("Недопустимый символ")},
      {"opening refused: nothing more", [](sim::Register& reg) { reg.On(0x60, Fixed("0501")); },
       {0x2E, 0x2E, 0x2E, 0x60}, 1, QString()},
      {"a line refused: the receipt is still closed",
       [](sim::Register& reg) {
         reg.On(0x61, [](sim::Register& r, const sim::Request& request) {
           return request.data.find("1 - ") != std::string::npos ? sim::MakeReply(r, {}, "0501") : sim::MakeReply(r);
         });
       },
       {0x2E, 0x2E, 0x2E, 0x60, 0x61, 0x61, 0x65}, 1, QString()},
      {"closing refused", [](sim::Register& reg) { reg.On(0x65, Fixed("0501")); },
       {0x2E, 0x2E, 0x2E, 0x60, 0x61, 0x61, 0x61, 0x65}, 1, QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Good answers go in first and arrange then replaces one of them. The other order would undo
    // the failure. Setting them anew in each pass also removes what the previous case arranged.
    reg_.On(0x2E, Fixed("0000", "01;A;"));
    AnswerReceipt();
    c.arrange(reg_);
    presenter_.clear();
    TakeRequests();
    WithWindow([&] {
      Form34->Button4->click();
      EXPECT_TRUE(Form34->Button4->isEnabled());
    });
    EXPECT_EQ(TakeCodes(), c.codes);
    ASSERT_EQ(presenter_.messages().size(), c.messages);
    EXPECT_TRUE(presenter_.messages()[0].startsWith(c.first)) << presenter_.messages()[0].toStdString();
    // The reason alone: no heading before the register's message.
    if (c.first.isEmpty()) {
      EXPECT_FALSE(presenter_.messages()[0].contains(QStringLiteral(":\n  ")));
    }
  }
}

// A count of 0 is not an error. The read loop has nothing to ask for, while the print still opens
// and closes its receipt, with no 61h between the two.
TEST_F(PaymentTypesWindowTest, WithNoPaymentTypesReadSendsNothingAndPrintAnEmptyReceipt) {
  AnswerReceipt();
  SetModelAndCount(kPlainModel, 0);
  WithWindow([&] {
    Form34->Button3->click();
    EXPECT_TRUE(Requests().empty());
    Form34->Button4->click();
  });
  EXPECT_EQ(TakeCodes(), (std::vector<int>{0x60, 0x65}));
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join(QStringLiteral("|")).toStdString();
}

TEST(PaymentTypes, PermissionBytePrintLineAndHexField) {
  EXPECT_EQ(sales::PermissionByte(true, false, true, true, false), 0x91);
  // The last argument leaves out the terminal bit: 91h without 10h is 81h. This is the value sent
  // for payment 0 in the add test above.
  EXPECT_EQ(sales::PermissionByte(true, false, true, true, true), 0x81);
  EXPECT_EQ(sales::PermissionByte(false, false, false, false, false), 0x00);
  EXPECT_EQ(sales::PermissionByte(true, true, true, true, false), 0x93);
  EXPECT_EQ(sales::ParsePermission("91"), 0x91);
  EXPECT_EQ(sales::ParsePermission("a3"), 0xA3);
  // Longer hex text is accepted and cut to its last two digits: 193h keeps 93h.
  EXPECT_EQ(sales::ParsePermission("193"), 0x93);  // the lowest byte
  EXPECT_FALSE(sales::ParsePermission("").has_value());
  EXPECT_FALSE(sales::ParsePermission("9G").has_value());
  // A leading blank is refused, not skipped, though many number parsers would let it pass.
  EXPECT_FALSE(sales::ParsePermission(" 9").has_value());
  EXPECT_EQ(sales::PaymentPrintLine(0, "Cash", 0x81, false), "0 - Cash :1-0-1.\n");
  EXPECT_EQ(sales::PaymentPrintLine(7, "", 0x10, true), "7 -  :0-0-0-1.\n");
  // The model name may go on after the part that is looked for, but a shorter one does not match.
  EXPECT_TRUE(sales::HasTerminalColumn(QStringLiteral("Velkor KT-270 M")));
  EXPECT_FALSE(sales::HasTerminalColumn(QStringLiteral("Velkor KT-27")));
}

}  // namespace
}  // namespace windowtest

// The three reports printed inside a non-fiscal receipt (sold goods, periodic, additional
// daily) against the simulator: the data texts, the checks before the receipt is opened,
// the closing after a failed report, the headings and the status buttons.
#include "support/window_fixture.h"

#include <QRadioButton>

#include "status/additional_report_window.h"
#include "status/periodic_report_window.h"
#include "status/sold_goods_report_window.h"
#include "status/status_bytes.h"
#include "status/status_bytes_window.h"
#include "report_failures.h"
#include "ui/radio_group.h"

namespace windowtest {
namespace {

// Clicks through three report windows as an operator would and compares the commands that reach
// the simulated register with the expected ones. TargetOf gives the tests one view of each
// window's controls, command and headings, so shared loops can drive them all. A test fills the
// edits while the window is shown, clicks the report button, then reads the recorded requests, the
// presenter's messages and the register's state. The forms are global and keep some values between
// showings, so tests set or reset what they depend on.
const std::string kOpenData = std::string(kPassword) + ";";
// The closing carries a second field, 0, after the password. Both texts are compared byte for byte
// with the recorded requests.
const std::string kCloseData = std::string(kPassword) + ";0;";

// One of the windows, as the tests drive it.
struct Target {
  const char* name;
  ui::Form* form;
  QPushButton* report;
  QLineEdit* code;
  uint8_t reportCmd;
  QString receiptHeading;  // opening and closing
  QString reportHeading;
};

// The order matters: StepName uses these values as indexes into its table of window names.
enum Window { Goods, Periodic, Additional };

// Reads the global form pointers at the time of the call, so the forms must exist by then.
// Additional leaves the switch and is served by the final return, which gives every path a result.
Target TargetOf(Window w) {
  switch (w) {
    case Goods:
      return {"Form24", Form24, Form24->Button2, Form24->Edit3, 0xA4,
              QStringLiteral("Отчет по реализованным товарам:\n  "), QStringLiteral("Отчет по реализованным товарам:\n  ")};
    case Periodic:
      // 0xA2 is the command for a report by date. By number the window sends 0xA3, so a test that
      // relies on reportCmd has to select the date choice first.
      return {"Form25", Form25, Form25->Button2, Form25->Edit8, 0xA2,
              QStringLiteral("Печать периодического отчета :\n  "), QStringLiteral("Печать периодического отчета :\n  ")};
    case Additional:
      break;
  }
  // The two headings differ by one space before the colon, so an exact comparison tells a receipt
  // failure from a report failure in this window. In the other two windows the headings are equal.
  return {"Form31", Form31, Form31->Button2, Form31->Edit3, 0xA6,
          QStringLiteral("Печать дополнительных дневных отчетов :\n  "),
          QStringLiteral("Печать дополнительных дневных отчетов:\n  ")};
}

class ReceiptReportsTest : public WindowTest {
 protected:
  bool ReceiptOpen() {
    // The register's state is read under its lock, which is held until the function returns.
    auto lock = reg_.Lock();
    return reg_.State().sales.nonFiscalOpen;
  }
  static void ByNumber(bool on) {
    // Clicks the button rather than setting an index, so the window reacts as it does to a user.
    // Item 1 selects by number and item 0 by date.
    ui::RadioItems(Form25->RadioGroup1)[on ? 1 : 0]->click();
  }
  // Item 1 asks for the full report and goes out as a last field of 1; item 0 asks for the short
  // one and goes out as 0.
  static void Full(bool on) { ui::RadioItems(Form25->RadioGroup2)[on ? 1 : 0]->click(); }
  // Good values in every edit of the three windows.
  static void GoodValues() {
    // The radio choices and the dates are left alone, so a case that depends on them must select
    // them itself.
    const QString password = QString::fromLatin1(kPassword);
    Form24->Edit1->setText(password);
    Form24->Edit2->setText(QStringLiteral("0"));
    Form24->Edit4->setText(QStringLiteral("5"));
    Form25->Edit1->setText(QStringLiteral("1"));
    Form25->Edit2->setText(QStringLiteral("2"));
    Form25->Edit3->setText(password);
    Form31->Edit1->setText(password);
  }
};

TEST_F(ReceiptReportsTest, CaptionsAndScreenshots) {
  EXPECT_EQ(Form24->windowTitle(), QStringLiteral("Отчет по реализованным товарам"));
  EXPECT_EQ(Form24->Label2->text(), QStringLiteral("Код первого товара:"));
  EXPECT_EQ(Form24->Label4->text(), QStringLiteral("Код последнего товара:"));
  EXPECT_EQ(Form24->Edit2->text(), QStringLiteral("0"));
  // QLineEdit cuts text set by code to this length too, so a longer first code given to setText
  // would be shortened without notice.
  EXPECT_EQ(Form24->Edit2->maxLength(), 9);
  EXPECT_EQ(Form24->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Form24->Edit3->isReadOnly());
  EXPECT_EQ(Form25->windowTitle(), QStringLiteral("Печать периодического отчета "));
  EXPECT_EQ(Form25->GroupBox1->title(), QStringLiteral("Тип отчета"));
  EXPECT_EQ(Form25->RadioGroup1->title(), QStringLiteral("По дате/номеру"));
  EXPECT_EQ(Form25->RadioGroup2->title(), QStringLiteral("Полный/сокращенный"));
  EXPECT_EQ(ui::ItemIndex(Form25->RadioGroup1), 0);
  EXPECT_EQ(ui::ItemIndex(Form25->RadioGroup2), 0);
  EXPECT_EQ(ui::RadioItems(Form25->RadioGroup2)[0]->text(), QStringLiteral("Сокращенный"));
  EXPECT_EQ(Form25->Label4->text(), QStringLiteral("Номер последнего отчета:"));
  EXPECT_EQ(Form25->Edit3->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form31->windowTitle(), QStringLiteral("Печать дополнительных дневных отчетов"));
  // The title bar offers no close button, while minimizing stays possible.
  EXPECT_FALSE(Form31->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(Form31->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(Form31->ComboBox1->itemText(1), QStringLiteral("Отчет по операторам"));
  EXPECT_EQ(Form31->Button2->text(), QStringLiteral("Отчет"));
  ShowModal(Form24, [] { SaveScreenshot(Form24, QStringLiteral("Form24")); });
  ShowModal(Form25, [] {
    SaveScreenshot(Form25, QStringLiteral("Form25"));
    ByNumber(true);
    SaveScreenshot(Form25, QStringLiteral("Form25-number"));
    // Goes back to the date choice because the form would otherwise carry the number choice into
    // its next showing.
    ByNumber(false);
  });
  ShowModal(Form31, [] { SaveScreenshot(Form31, QStringLiteral("Form31")); });
  // Showing the windows and switching the period type must not talk to the register.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ReceiptReportsTest, TheLastGoodsCodeIsSetByVersionAndPriorityAtEachShowing) {
  // Version 3.01 with medium priority gives nine nines; high priority, or version 2.03, gives
  // fourteen.
  const struct {
    const char* version;
    const char* priority;
    const char* expected;
  } cases[] = {{"3.01", "medium", "999999999"}, {"3.01", "high", "99999999999999"}, {"2.03", "medium", "99999999999999"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version + std::string(" ") + c.priority);
    // Both values are set before the window is shown, because the last code is worked out at that
    // moment.
    Form2->VersionText = QString::fromLatin1(c.version);
    Form2->PriorityLevel = QString::fromLatin1(c.priority);
    ShowModal(Form24, [&] {
      EXPECT_EQ(Form24->Edit4->text(), QString::fromLatin1(c.expected));
      EXPECT_TRUE(Form24->Edit3->text().isEmpty());
      EXPECT_FALSE(Form24->Button4->isEnabled());
      Form24->Button2->click();  // leaves a code and the status button enabled
      EXPECT_EQ(Form24->Edit3->text(), QStringLiteral("0000"));
      EXPECT_TRUE(Form24->Button4->isEnabled());
      // The leftover 5 would show up in the next round if the window did not write the last code
      // again. This matters for the third case, which expects the same text as the second.
      Form24->Edit4->setText(QStringLiteral("5"));
    });
    // The requests are taken out, not just read, so the next round again counts from zero and
    // finds exactly three.
    const std::vector<sim::Request> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 3u);
    // Index 1 is the report itself; the opening comes before it and the closing after it.
    EXPECT_EQ(sent[1].cmd, 0xA4);
    EXPECT_EQ(sent[1].data, std::string(kPassword) + ";0;" + c.expected + ";");
  }
}

TEST_F(ReceiptReportsTest, EachReportGoesOutBetweenOpeningAndClosing) {
  // The cases run in order on the same forms, so what one case sets can still be there for the
  // next.
  const struct {
    const char* name;
    Window window;
    std::function<void()> fill;
    uint8_t cmd;
    const char* data;
  } cases[] = {
      {"goods", Goods,
       [] {
         Form24->Edit2->setText(QStringLiteral("0"));
         Form24->Edit4->setText(QStringLiteral("99999999999999"));
         // An empty password is allowed for the report and goes out as an empty first field, hence
         // the leading semicolon in the expected data.
         Form24->Edit1->clear();
       },
       0xA4, ";0;99999999999999;"},
      {"goods negative", Goods,
       [] {
         Form24->Edit1->setText(QString::fromLatin1(kPassword));
         Form24->Edit2->setText(QStringLiteral("-5"));
         // Codes are sent as numbers, not as typed: 0012 becomes 12, and the negative first code
         // -5 passes unchanged.
         Form24->Edit4->setText(QStringLiteral("0012"));
       },
       0xA4, "135790;-5;12;"},
      {"periodic by date", Periodic,
       [] {
         ByNumber(false);
         Full(false);
         // Both ends of the period may be the same day. 3 December 2020 goes out as 031220, day
         // first with a two-digit year.
         Form25->DateTimePicker1->setDate(QDate(2020, 12, 3));
         Form25->DateTimePicker2->setDate(QDate(2020, 12, 3));
         Form25->Edit3->clear();
       },
       0xA2, ";031220;031220;0;"},
      {"periodic by date full", Periodic,
       [] {
         ByNumber(false);
         Full(true);
         Form25->DateTimePicker1->setDate(QDate(2021, 1, 1));
         Form25->DateTimePicker2->setDate(QDate(2021, 3, 31));
         Form25->Edit3->setText(QString::fromLatin1(kPassword));
       },
       0xA2, "135790;010121;310321;1;"},
      {"periodic by number", Periodic,
       [] {
         // Choosing by number changes the command from 0xA2 to 0xA3 and replaces the dates with
         // report numbers, where 007 is sent as 7.
         ByNumber(true);
         Full(true);
         Form25->Edit1->setText(QStringLiteral("007"));
         Form25->Edit2->setText(QStringLiteral("12"));
         Form25->Edit3->clear();
       },
       0xA3, ";7;12;1;"},
      {"additional by operators", Additional,
       [] {
         // The item index is the second field, followed by two empty ones. The next case picks no
         // item and still expects 0, so it relies on the window returning to the first item when
         // shown.
         Form31->ComboBox1->setCurrentIndex(1);
         Form31->Edit1->clear();
       },
       0xA6, ";1;;;"},
      {"additional by departments", Additional, [] { Form31->Edit1->setText(QString::fromLatin1(kPassword)); },
       0xA6, "135790;0;;;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Target t = TargetOf(c.window);
    ShowModal(t.form, [&] {
      c.fill();
      t.report->click();
      EXPECT_EQ(t.code->text(), QStringLiteral("0000"));
    });
    const std::vector<sim::Request> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].cmd, 0x60);
    // The opening carries the full password even in the cases that cleared the window's own
    // password edit, so that edit feeds just the report request. The same holds for the closing.
    EXPECT_EQ(sent[0].data, kOpenData);
    EXPECT_EQ(sent[1].cmd, c.cmd);
    EXPECT_EQ(sent[1].data, c.data);
    EXPECT_EQ(sent[2].cmd, 0x65);
    EXPECT_EQ(sent[2].data, kCloseData);
    EXPECT_FALSE(ReceiptOpen());
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
  auto lock = reg_.Lock();
  // The register's list covers all seven cases in order, which confirms that each report was
  // carried out and not merely received.
  EXPECT_EQ(reg_.State().reports.printed, (std::vector<uint8_t>{0xA4, 0xA4, 0xA2, 0xA2, 0xA3, 0xA6, 0xA6}));
}

TEST_F(ReceiptReportsTest, ABadValueIsRefusedBeforeTheReceiptIsOpened) {
  // Each case spoils one field. The last goods code of twenty nines is above 9223372036854775807,
  // the largest signed 64-bit number, so it cannot be read.
  const struct {
    const char* name;
    Window window;
    std::function<void()> fill;
    const char* field;
  } cases[] = {
      {"empty first code", Goods, [] { Form24->Edit2->clear(); }, "Код первого товара"},
      {"first code with text", Goods, [] { Form24->Edit2->setText(QStringLiteral("12a")); }, "Код первого товара"},
      {"last code past 64 bits", Goods,
       [] { Form24->Edit4->setText(QStringLiteral("99999999999999999999")); }, "Код последнего товара"},
      {"empty last code", Goods, [] { Form24->Edit4->clear(); }, "Код последнего товара"},
      {"goods password", Goods, [] { Form24->Edit1->setText(QStringLiteral("1;2")); }, "Пароль"},
      {"empty first number", Periodic,
       [] {
         // The number edits are used just in this mode; by date, an empty one would not stop the
         // report.
         ByNumber(true);
         Form25->Edit1->clear();
         Form25->Edit2->setText(QStringLiteral("3"));
       },
       "Номер первого отчета"},
      {"last number with text", Periodic,
       [] {
         ByNumber(true);
         Form25->Edit1->setText(QStringLiteral("1"));
         Form25->Edit2->setText(QStringLiteral("x"));
       },
       "Номер последнего отчета"},
      {"first number past 32 bits", Periodic,
       [] {
         ByNumber(true);
         // One more than 2147483647, the largest 32-bit signed value, so the number is refused
         // instead of wrapping to a negative one.
         Form25->Edit1->setText(QStringLiteral("2147483648"));
         Form25->Edit2->setText(QStringLiteral("3"));
       },
       "Номер первого отчета"},
      {"periodic password", Periodic,
       [] {
         ByNumber(false);
         // The last character is the control code 0x1F, which a password may not contain, just as
         // it may not contain the separator.
         Form25->Edit3->setText(QStringLiteral("13\x1f"));
       },
       "Пароль"},
      {"additional password", Additional, [] { Form31->Edit1->setText(QStringLiteral("13579;")); }, "Пароль"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the earlier messages so that the count of one below belongs to this case.
    presenter_.clear();
    const Target t = TargetOf(c.window);
    ShowModal(t.form, [&] {
      // Filled in after the window appears, since showing it rewrites some edits, among them the
      // last goods code. The case then spoils its field over good values, so no other field can
      // cause the refusal.
      GoodValues();
      c.fill();
      t.report->click();
    });
    ASSERT_EQ(presenter_.messages().size(), 1);
    // The message names the refused field in quotes. Matching the quotes as well keeps a longer
    // caption from passing for a shorter one.
    EXPECT_TRUE(presenter_.lastMessage().contains(QLatin1Char('"') + QString::fromUtf8(c.field) + QLatin1Char('"')))
        << presenter_.lastMessage().toStdString();
  }
  // Checked once for all cases: not even the opening went out, so a refused value leaves no
  // receipt to clean up.
  EXPECT_TRUE(Requests().empty());
  EXPECT_FALSE(ReceiptOpen());
}

// One run of the failure test. The step also serves as an index into the step names.
struct StepFailure {
  Window window;
  int step;  // 0 opening, 1 report, 2 closing
};

// Lets GoogleTest print a readable parameter. The enum comes out as its number, so a failing goods
// report reads 0/1.
void PrintTo(const StepFailure& c, std::ostream* os) { *os << c.window << '/' << c.step; }

class ReceiptStepFailureTest : public ReceiptReportsTest, public ::testing::WithParamInterface<StepFailure> {};

// A failed opening sends nothing further; a failed report (in every window) is followed
// by the closing; each failure gives one message with its window's heading.
TEST_P(ReceiptStepFailureTest, OneMessageAndNoReceiptLeftOpenByTheWindow) {
  const StepFailure& c = GetParam();
  const Target t = TargetOf(c.window);
  // Picks the one command to be refused; the others keep their normal answers, so the run gets as
  // far as the chosen step.
  const uint8_t failing = c.step == 0 ? 0x60 : c.step == 1 ? t.reportCmd : 0x65;
  Answer(failing, "0006");
  ShowModal(t.form, [&] {
    // The answer was set for 0xA2. With the number choice left on, the window would send 0xA3 and
    // the failure would not happen.
    if (c.window == Periodic) ByNumber(false);
    t.report->click();
    // The edit shows the code of the last exchange. After a refused report the closing still
    // succeeds and leaves 0000, so there the failure is visible in the message alone.
    EXPECT_EQ(t.code->text(), c.step == 1 ? QStringLiteral("0000") : QStringLiteral("0006"));
  });
  const QString heading = c.step == 1 ? t.reportHeading : t.receiptHeading;
  EXPECT_EQ(presenter_.messages(), QStringList{heading + QStringLiteral("Неверный пароль доступа!")});
  std::vector<uint8_t> cmds;
  for (const sim::Request& r : Requests()) cmds.push_back(r.cmd);
  const std::vector<uint8_t> expected =
      c.step == 0 ? std::vector<uint8_t>{0x60} : std::vector<uint8_t>{0x60, t.reportCmd, 0x65};
  EXPECT_EQ(cmds, expected);
  if (c.step != 2) {
    EXPECT_FALSE(ReceiptOpen());
  }
  ASSERT_NE(Form2->LastReply, nullptr);
  // The last reply kept is that of the last request sent: the opening if it failed, otherwise the
  // closing, even when it was the report that failed.
  EXPECT_EQ(Form2->LastReply->Command, c.step == 0 ? 0x60 : 0x65);
}

// GoogleTest appends this to the test name, so it must be unique and made of letters and digits.
// Periodic with step 1 becomes PeriodicReport.
std::string StepName(const ::testing::TestParamInfo<StepFailure>& info) {
  static const char* const kWindows[] = {"Goods", "Periodic", "Additional"};
  static const char* const kSteps[] = {"Opening", "Report", "Closing"};
  return std::string(kWindows[info.param.window]) + kSteps[info.param.step];
}

// Three windows by three steps, nine runs in all.
INSTANTIATE_TEST_SUITE_P(Steps, ReceiptStepFailureTest,
                         ::testing::Values(StepFailure{Goods, 0}, StepFailure{Goods, 1}, StepFailure{Goods, 2},
                                           StepFailure{Periodic, 0}, StepFailure{Periodic, 1},
                                           StepFailure{Periodic, 2}, StepFailure{Additional, 0},
                                           StepFailure{Additional, 1}, StepFailure{Additional, 2}),
                         StepName);

TEST_F(ReceiptReportsTest, AReportThatTimesOutIsStillFollowedByTheClosing) {
  // The receipt opens; the report then gets no answer.
  reg_.On(0x60, [](sim::Register& r, const sim::Request&) {
    r.State().sales.nonFiscalOpen = true;
    // The fault is added while the opening is handled and covers one request, so it falls on the
    // report and the closing is answered again.
    r.AddFault(sim::Fault{sim::Fault::Silence, 1});
    return sim::MakeReply(r);
  });
  ShowModal(Form31, [] { Form31->Button2->click(); });
  // A single message with the report heading: the closing that follows succeeds and adds none.
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Печать дополнительных дневных отчетов:\n  Таймаут устройства! Ошибка!")});
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].cmd, 0xA6);
  EXPECT_EQ(sent[2].cmd, 0x65);
  EXPECT_FALSE(ReceiptOpen());
}

TEST_F(ReceiptReportsTest, SoldGoodsStatusAsksForDiagnosticsFirst) {
  {
    auto lock = reg_.Lock();
    // The register reports six payment types while the program is told three, so finding six
    // afterwards proves that the diagnostics reply was used.
    reg_.State().info.paymentTypeCount = 6;
    reg_.State().info.version = "3.01";
  }
  status::SetPaymentTypeCount(3);
  Form2->StatusAvailable = false;
  OnModal(Form5, [] {});
  ShowModal(Form24, [] {
    Form24->Button2->click();
    // A marker text: the diagnostics request must not write its own result code into the report's
    // edit.
    Form24->Edit3->setText(QStringLiteral("kept"));
    Form24->Button4->click();
    EXPECT_EQ(Form24->Edit3->text(), QStringLiteral("kept"));
    Form24->Button1->click();
    EXPECT_FALSE(Form24->Button4->isEnabled());
  });
  EXPECT_EQ(status::PaymentTypeCount(), 6);
  EXPECT_EQ(Form1->StatusText(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:3.01,     QZ00000001."));
  EXPECT_TRUE(Form2->StatusAvailable);
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form24"), QStringLiteral("Form5")}));
  // Three requests belong to the report and the fourth is the diagnostics, sent when the status
  // button is clicked.
  ASSERT_EQ(Requests().size(), 4u);
  EXPECT_EQ(Requests()[3].cmd, 0x80);
  EXPECT_EQ(Requests()[3].data, kOpenData);
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(ReceiptReportsTest, SoldGoodsStatusWithASilentRegisterShowsTheReasonOnly) {
  status::SetPaymentTypeCount(3);
  Form1->SetStatusText(QStringLiteral("earlier"));
  ShowModal(Form24, [&] {
    Form24->Button2->click();
    // Silenced after the report has finished, so the diagnostics request is the one that times
    // out.
    Silence();
    Form24->Button4->click();
  });
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Проверка состояния регистратора:\n  Таймаут устройства! Ошибка!")});
  // Nothing is taken over from a failed diagnostics: the count and the status text keep their
  // earlier values, and the status window does not open.
  EXPECT_EQ(status::PaymentTypeCount(), 3);
  EXPECT_EQ(Form1->StatusText(), QStringLiteral("earlier"));
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form24")});
}

TEST_F(ReceiptReportsTest, PeriodicSwitchesItsGroupsAndEnablesStatusAfterAReport) {
  ShowModal(Form25, [] {
    EXPECT_FALSE(Form25->Button3->isEnabled());
    EXPECT_EQ(Form25->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(Form25->DateTimePicker2->date(), QDate::currentDate());
    EXPECT_TRUE(Form25->GroupBox2->isVisible());
    EXPECT_FALSE(Form25->GroupBox3->isVisible());
    ByNumber(true);
    EXPECT_FALSE(Form25->GroupBox2->isVisible());
    EXPECT_TRUE(Form25->GroupBox3->isVisible());
    Full(true);
    // A date in the past makes the return to today visible at the next showing.
    Form25->DateTimePicker1->setDate(QDate(2020, 1, 1));
    Form25->Edit1->setText(QStringLiteral("1"));
    Form25->Edit2->setText(QStringLiteral("2"));
    Form25->Button2->click();
    EXPECT_TRUE(Form25->Button3->isEnabled());
    Form25->Button3->click();
  });
  // The next showing keeps the choices and numbers but starts the dates and the status
  // button afresh.
  ShowModal(Form25, [] {
    EXPECT_FALSE(Form25->Button3->isEnabled());
    EXPECT_EQ(Form25->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(ui::ItemIndex(Form25->RadioGroup1), 1);
    EXPECT_EQ(ui::ItemIndex(Form25->RadioGroup2), 1);
    EXPECT_TRUE(Form25->GroupBox3->isVisible());
    EXPECT_EQ(Form25->Edit1->text(), QStringLiteral("1"));
    // The form keeps its choice, so the date setting is restored for later users.
    ByNumber(false);
  });
  EXPECT_EQ(ModalsShown(),
            (std::vector<QString>{QStringLiteral("Form25"), QStringLiteral("Form5"), QStringLiteral("Form25")}));
  // All three come from the one report. Unlike the sold goods window, this one opens the status
  // window without asking the register first.
  EXPECT_EQ(Requests().size(), 3u);
}

TEST_F(ReceiptReportsTest, AdditionalStartsWithDepartmentsAndItsStatusSendsNothing) {
  ShowModal(Form31, [] {
    EXPECT_EQ(Form31->ComboBox1->currentIndex(), 0);
    // Moves away from the first item so that the next showing can prove it is selected again.
    Form31->ComboBox1->setCurrentIndex(1);
    // No report has been made here, yet the status button already works.
    Form31->Button4->click();
    EXPECT_TRUE(Form2->StatusAvailable);
  });
  ShowModal(Form31, [] { EXPECT_EQ(Form31->ComboBox1->currentIndex(), 0); });
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(ModalsShown(),
            (std::vector<QString>{QStringLiteral("Form31"), QStringLiteral("Form5"), QStringLiteral("Form31")}));
}

}  // namespace
}  // namespace windowtest

// The daily reports window against the simulator: the A1h data texts of its three
// buttons, the failure headings, StatusAvailable and the status button's state.
#include "support/window_fixture.h"

#include "status/daily_reports_window.h"
#include "status/status_bytes_window.h"
#include "report_failures.h"

namespace windowtest {
namespace {

// The tests press the buttons of Form23 while it is shown and then look at three places: the
// requests the simulator received, the messages the presenter collected, and the flag and last
// reply kept in Form2. That Form2 state is shared between windows, so tests set StatusAvailable
// themselves before checking who changes it. WithWindow keeps the showing in one place, and the
// action runs while the window is open.
class DailyReportsWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form23, std::move(action)); }
};

TEST_F(DailyReportsWindowTest, Captions) {
  EXPECT_EQ(Form23->windowTitle(), QStringLiteral("Печать дневных отчетов"));
  EXPECT_EQ(Form23->Button3->text(), QStringLiteral("Z-отчет"));
  EXPECT_EQ(Form23->Button2->text(), QStringLiteral("X-отчет"));
  EXPECT_EQ(Form23->Button6->text(), QStringLiteral("Обнуления контрольной ленты"));
  EXPECT_EQ(Form23->Button4->text(), QStringLiteral("Состояние регистратора"));
  EXPECT_EQ(Form23->Label3->text(), QStringLiteral("Код ошибки:"));
  EXPECT_EQ(Form23->Label1->text(), QStringLiteral("Пароль:"));
  EXPECT_TRUE(Form23->Edit3->isReadOnly());
  EXPECT_FALSE(Form23->Edit3->isEnabled());
  EXPECT_TRUE(Form23->Button4->isEnabled());
  EXPECT_EQ(Form23->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form23->Edit1->echoMode(), QLineEdit::Password);
  WithWindow([] {
    Form23->Button2->click();
    SaveScreenshot(Form23, QStringLiteral("Form23"));
  });
}

TEST_F(DailyReportsWindowTest, EachButtonSendsA1hWithItsReportType) {
  const struct {
    const char* name;
    // A pointer to member names the button without needing Form23 to exist when the table is
    // built.
    QPushButton* TForm23::*button;
    const char* password;
    const char* data;
  } cases[] = {
      {"X", &TForm23::Button2, kPassword, "135790;1;"},  {"Z", &TForm23::Button3, kPassword, "135790;0;"},
      {"tape", &TForm23::Button6, kPassword, "135790;2;"}, {"X empty", &TForm23::Button2, "", ";1;"},
      {"Z empty", &TForm23::Button3, "", ";0;"},         {"tape empty", &TForm23::Button6, "", ";2;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WithWindow([&] {
      Form23->Edit1->setText(QString::fromLatin1(c.password));
      (Form23->*c.button)->click();
      EXPECT_EQ(Form23->Edit3->text(), QStringLiteral("0000"));
      EXPECT_TRUE(Form23->Button4->isEnabled());
    });
    // Taking the requests also empties the record, so each case sees exactly its own request.
    const std::vector<sim::Request> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd, 0xA1);
    EXPECT_EQ(sent[0].data, c.data);
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_TRUE(Form2->StatusAvailable);
}

struct DailyFailure {
  ReplyFailure failure;
  // The number is the suffix of the button's name: 2 is Button2, and so on.
  int button;  // 2 X, 3 Z, 6 tape
};

// GoogleTest finds this by its name and argument types and uses it to print the parameter of a
// failing case.
void PrintTo(const DailyFailure& c, std::ostream* os) { *os << c.failure.name << c.button; }

class DailyReportsFailureTest : public DailyReportsWindowTest, public ::testing::WithParamInterface<DailyFailure> {};

// A failed X report leaves StatusAvailable clear and the status button enabled; a failed
// Z report leaves StatusAvailable set; a failed clearing after "Закрыть" leaves the
// status button disabled.
TEST_P(DailyReportsFailureTest, ShowsItsHeadingAndTheReason) {
  const DailyFailure& c = GetParam();
  // The failure is set for A1h only, the one command the three buttons send.
  Apply(reg_, 0xA1, c.failure);
  Form2->StatusAvailable = false;
  WithWindow([&] {
    // Button1 disables the status button first; otherwise the later check could not tell a button
    // that was enabled again from one that had stayed enabled.
    Form23->Button1->click();
    ASSERT_FALSE(Form23->Button4->isEnabled());
    // Button1 sets StatusAvailable, so it has to be cleared again before the report button is
    // pressed.
    Form2->StatusAvailable = false;
    QPushButton* button = c.button == 2 ? Form23->Button2 : c.button == 3 ? Form23->Button3 : Form23->Button6;
    button->click();
    ASSERT_NE(Form2->LastReply, nullptr);
    EXPECT_EQ(Form2->LastReply->Command, 0xA1);
    EXPECT_EQ(Form23->Edit3->text(), CodeShown(c.failure));
    EXPECT_EQ(Form23->Button4->isEnabled(), c.button != 6);
    // Only the failed Z report sets the flag; after X and tape failures it stays as cleared above.
    EXPECT_EQ(Form2->StatusAvailable, c.button == 3);
  });
  const QString heading = c.button == 6 ? QStringLiteral("Обнуление контрольной ленты:\n  ")
                                        : QStringLiteral("Печать дневных отчетов:\n  ");
  EXPECT_EQ(presenter_.messages(), QStringList{heading + QString::fromUtf8(c.failure.reason)});
}

// Every reply failure is paired with each of the three buttons, so a new entry in kReplyFailures
// brings three more tests.
std::vector<DailyFailure> DailyFailures() {
  std::vector<DailyFailure> out;
  for (const ReplyFailure& f : kReplyFailures)
    for (int button : {2, 3, 6}) out.push_back({f, button});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Replies, DailyReportsFailureTest, ::testing::ValuesIn(DailyFailures()),
                         [](const auto& info) {
                           // The button number keeps the names unique, since each failure name
                           // occurs three times.
                           return std::string(info.param.failure.name) + "Button" + std::to_string(info.param.button);
                         });

TEST_F(DailyReportsWindowTest, ABadPasswordIsRefusedBeforeAnythingIsSent) {
  WithWindow([] {
    Form23->Button1->click();
    // The semicolon separates fields in a request, so this password would shift the ones after it.
    Form23->Edit1->setText(QStringLiteral("12;34"));
    for (QPushButton* b : {Form23->Button2, Form23->Button3, Form23->Button6}) b->click();
    // Still disabled from Button1: a refused password must not enable it.
    EXPECT_FALSE(Form23->Button4->isEnabled());
    Form23->Edit1->setText(QString::fromLatin1(kPassword));
  });
  EXPECT_TRUE(Requests().empty());
  ASSERT_EQ(presenter_.messages().size(), 3);
  for (const QString& m : presenter_.messages()) EXPECT_TRUE(m.contains(QStringLiteral("\"Пароль\""))) << m.toStdString();
}

TEST_F(DailyReportsWindowTest, StatusShowsTheLastReplyAndCloseResetsTheWindow) {
  // Bit 10h of the sixth status byte is what CheckBox45 in Form5 shows.
  SetRegisterStatus({0, 0, 0, 0, 0, 0x10});
  // Registered beforehand, because Form5 opens inside the click on Button4 below.
  OnModal(Form5, [] { EXPECT_TRUE(Form5->CheckBox45->isChecked()); });
  WithWindow([] {
    // This report supplies the reply whose status bytes are shown afterwards.
    Form23->Button2->click();
    Form2->StatusAvailable = false;
    Form23->Button4->click();
    EXPECT_TRUE(Form2->StatusAvailable);
    Form2->StatusAvailable = false;
    Form23->Button1->click();
    EXPECT_TRUE(Form2->StatusAvailable);
    EXPECT_TRUE(Form23->Edit3->text().isEmpty());
    EXPECT_FALSE(Form23->Button4->isEnabled());
  });
  // Activation changes nothing: the next showing opens as "Закрыть" left it.
  WithWindow([] { EXPECT_FALSE(Form23->Button4->isEnabled()); });
  EXPECT_EQ(ModalsShown(),
            (std::vector<QString>{QStringLiteral("Form23"), QStringLiteral("Form5"), QStringLiteral("Form23")}));
  // The X report is the only request: showing the status uses the reply already held and asks the
  // register nothing.
  EXPECT_EQ(Requests().size(), 1u);
}

}  // namespace
}  // namespace windowtest

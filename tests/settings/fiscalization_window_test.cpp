// The fiscalization window against the simulator: the password checks, the run with a
// register that stays busy for a few 80h replies, the bounded wait, closing the window
// while it waits, and the failures of the receipt steps.
#include "support/window_fixture.h"

#include <QStyle>
#include <QTimer>

#include "settings/fiscalization_window.h"

namespace windowtest {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A clock whose time runs ahead by `leapMs` at every reading, so a long wait passes in a
// few steps; pauses and I/O waits are scaled as the fixture's.
// A clock whose time leaps forward at every pause between polls (asked for pauseMs), so
// a bounded wait runs out after a few polls; the link's own waits are left alone.
class LeapingClock : public testsupport::SettlingClock {
 public:
  // The leap works only when pauseMs equals the pause the polling loop asks for; with another
  // value the clock runs like its base class and a bounded wait is not shortened.
  LeapingClock(int pauseMs, int leapMs) : SettlingClock(20), pauseMs_(pauseMs), leapMs_(leapMs) {}
  // The hook that moves time: with (500, 1000), three requests for a 500 ms pause put NowMs() 3000
  // ms ahead, while a request for another length adds nothing. The returned pause still comes from
  // the base class.
  int TimeoutMs(int ms) const override {
    if (ms == pauseMs_) leapt_ += leapMs_;
    return SettlingClock::TimeoutMs(ms);
  }
  // Reading the time does not advance it, so two readings with no pause between them differ only
  // by what the base clock counts.
  int64_t NowMs() const override { return SettlingClock::NowMs() + leapt_; }

 private:
  int pauseMs_;
  int leapMs_;
  // Mutable because both overrides are const, yet TimeoutMs() has to add to it.
  mutable int64_t leapt_ = 0;
};

class FiscalizationWindowTest : public WindowTest {
 protected:
  // Sets how many 80h replies report busy after a successful 40h: 3 gives three busy replies and
  // then a ready one. The tests pass -1 for a register that never gets ready.
  void BusyAfterFiscalize(int replies) {
    auto lock = reg_.Lock();
    reg_.State().settings.fiscal.busyAfterFiscalize = replies;
  }

  // Fills the window and presses "Фискализация" while it is shown.
  void Run(const QString& password = QStringLiteral("123456"), const QString& again = QStringLiteral("123456"),
           std::function<void()> before = {}) {
    // The whole run happens inside the modal showing, so when Run() returns the requests and
    // messages can be checked at once.
    ShowModal(Form19, [&] {
      Form19->Edit4->setText(QStringLiteral("QZ00000001"));
      Form19->Edit1->setText(password);
      Form19->Edit2->setText(again);
      // Called after the fields are filled and before the click, so a test can overwrite a field
      // or queue an event for the run. The default is an empty function, which must not be called,
      // hence the test.
      if (before) before();
      Form19->Button2->click();
    });
  }

  // Command codes in the order they were sent, for comparing a whole exchange with one list.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> out;
    for (const sim::Request& r : Requests()) out.push_back(r.cmd);
    return out;
  }
  int Count(uint8_t cmd) const {
    int n = 0;
    for (uint8_t c : Commands()) n += c == cmd;
    return n;
  }
};

TEST_F(FiscalizationWindowTest, ControlsAndMaskedPasswords) {
  EXPECT_EQ(Form19->windowTitle(), U("Фискализация"));
  EXPECT_TRUE(Form19->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form19->Label4->text(), U("Заводской номер ККМ:"));
  EXPECT_EQ(Form19->Label1->text(), U("Пароль налогового инспектора:"));
  EXPECT_EQ(Form19->Label2->text(), U("Повторите ввод пароля:"));
  EXPECT_EQ(Form19->Label3->text(), U("Пароль:"));
  EXPECT_EQ(Form19->Label5->text(), U("Код ошибки:"));
  EXPECT_EQ(Form19->Button2->text(), U("Фискализация"));
  EXPECT_EQ(Form19->Button1->text(), U("Закрыть"));
  EXPECT_EQ(Form19->Edit4->maxLength(), 11);
  EXPECT_TRUE(Form19->Edit5->isReadOnly());
  EXPECT_TRUE(Form19->Edit5->text().isEmpty());
  EXPECT_EQ(Form19->Edit3->text(), QString::fromLatin1(kPassword));
  for (QLineEdit* edit : {Form19->Edit1, Form19->Edit2, Form19->Edit3}) {
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    // Password echo mode leaves the masking character to the style, so the style is asked with the
    // edit itself as the widget; a hint set for this edit alone is then seen too.
    EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), '*');
  }
  EXPECT_EQ(Form19->Edit1->maxLength(), 6);
  EXPECT_EQ(Form19->Edit2->maxLength(), 6);
  // Filled only so that the screenshot shows the masked fields; Button2 is not pressed, so no run
  // starts.
  ShowModal(Form19, [] {
    Form19->Edit4->setText(QStringLiteral("QZ00000001"));
    Form19->Edit1->setText(QStringLiteral("123456"));
    Form19->Edit2->setText(QStringLiteral("123456"));
    SaveScreenshot(Form19, QStringLiteral("Form19"));
  });
}

TEST_F(FiscalizationWindowTest, PasswordChecksSendNothing) {
  // Each row passes the checks before the one it aims at: "123456" with an empty repeat shows that
  // the length message comes before the mismatch one, and "12;456" is six characters and repeated
  // correctly, so only its ';' is left to refuse. That character separates the fields of a
  // request.
  const struct {
    const char* password;
    const char* again;
    const char* message;
  } cases[] = {
      {"12345", "12345", "Длина пароля - 6!"},
      {"123456", "", "Длина пароля - 6!"},
      {"123456", "654321", "Пароли не совпадают"},
      {"12;456", "12;456", "Недопустимый символ в поле \"Пароль налогового инспектора\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    // Without this the count of messages would include those of the earlier rows.
    presenter_.clear();
    Run(U(c.password), U(c.again));
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().startsWith(U(c.message))) << presenter_.lastMessage().toStdString();
  }
  // The requests are not cleared between rows, so this one check covers the four runs.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(FiscalizationWindowTest, FiscalizesWaitsWhileTheRegisterIsBusyThenPrintsTheConfirmation) {
  // Three busy replies and one ready reply make the four 80h in the expected list.
  BusyAfterFiscalize(3);
  Run();
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x40, 0x80, 0x80, 0x80, 0x80, 0x60, 0x84, 0x61, 0x65}));
  const std::vector<sim::Request> sent = Requests();
  EXPECT_EQ(sent[0].data, "135790;QZ00000001;123456;");
  // The first seven characters are the register password and its separator, which every request
  // carries.
  for (size_t i = 1; i < sent.size(); ++i) EXPECT_EQ(sent[i].data.substr(0, 7), "135790;");
  // Indexes follow the list above: 0 is 40h, 1 to 4 are 80h, 5 is 60h, 6 is 84h, 7 is 61h and 8 is
  // 65h. One more or one less busy reply shifts those after the polls.
  EXPECT_EQ(sent[6].data, "135790;1;");
  EXPECT_EQ(sent[7].data, W("135790;РЕГИСТРАТОР ФИСКАЛИЗИРОВАНО УСПЕШНО!;"));
  EXPECT_EQ(sent[8].data, "135790;0;");
  EXPECT_EQ(presenter_.messages(), QStringList{U("Фискализация регистратора - Успешно!")});
  EXPECT_EQ(Form19->Edit5->text(), U("0000"));
  EXPECT_TRUE(Form19->Button2->isEnabled());
  auto lock = reg_.Lock();
  EXPECT_TRUE(reg_.State().settings.fiscal.fiscalized);
  // The 1 is the field sent with 84h, as the simulator recorded it.
  EXPECT_EQ(reg_.State().service.tools.infoReports, (std::vector<long long>{1}));
  EXPECT_EQ(reg_.State().sales.printedLines, (std::vector<std::string>{W("РЕГИСТРАТОР ФИСКАЛИЗИРОВАНО УСПЕШНО!")}));
  EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
}

TEST_F(FiscalizationWindowTest, OnlyCommand40hUsesTheTypedPasswordAndAReadyRegisterNeedsOne80h) {
  // Edit3 is changed after the window is shown, so the typed "111" can be told from the password
  // the connection uses, 135790.
  Run(QStringLiteral("123456"), QStringLiteral("123456"), [] { Form19->Edit3->setText(QStringLiteral("111")); });
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x40, 0x80, 0x60, 0x84, 0x61, 0x65}));
  const std::vector<sim::Request> sent = Requests();
  EXPECT_EQ(sent[0].data, "111;QZ00000001;123456;");
  EXPECT_EQ(sent[1].data, "135790;");
}

TEST_F(FiscalizationWindowTest, ARegisterBusyForEverEndsInTheBoundedMessageAndNoReceipt) {
  BusyAfterFiscalize(-1);
  // 500 has to match the window's pause between polls; each such pause then counts as a further
  // 1000 ms of waiting.
  LeapingClock clock(500, 1000);
  platform::SetClock(&clock);
  Run();
  // The platform keeps a pointer to the clock, so the fixture's clock must be back before the
  // local one goes out of scope.
  platform::SetClock(&clock_);
  // A range, not an exact count, because real time also runs between the polls. At least two show
  // that the window did poll again, and the upper bound shows that the wait ended.
  EXPECT_GE(Count(0x80), 2);
  EXPECT_LE(Count(0x80), 20);
  // The last command is still a poll, so neither 60h nor a later receipt step was sent.
  EXPECT_EQ(Commands().back(), 0x80);
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Фискализация регистратора:\n  ")));
  EXPECT_TRUE(presenter_.lastMessage().contains(U("Фискализацию подтвердить не удалось")));
  EXPECT_EQ(Form19->Edit5->text(), U("0000"));  // the 40h result; the 80h replies are not shown
  EXPECT_TRUE(Form19->Button2->isEnabled());
}

TEST_F(FiscalizationWindowTest, ClosingTheWindowStopsTheWait) {
  BusyAfterFiscalize(-1);
  Run(QStringLiteral("123456"), QStringLiteral("123456"), [] {
    // Runs at the first pumping of messages, i.e. during the wait.
    QTimer::singleShot(0, Form19, [] { Form19->Button1->click(); });
  });
  // The user closed the window, so the run ends silently: no second poll, no receipt and no
  // message about an unconfirmed result.
  EXPECT_FALSE(Form19->isVisible());
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x40, 0x80}));
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(FiscalizationWindowTest, ARefused40hShowsTheReasonAndWaitsForNothing) {
  {
    // The inner block releases the lock before Run(), so it is not held while the window talks to
    // the register.
    auto lock = reg_.Lock();
    reg_.State().settings.fiscal.fiscalized = true;
  }
  Run();
  EXPECT_EQ(Commands(), std::vector<uint8_t>{0x40});
  // The code of the refused 40h itself, since no later command replaces it.
  EXPECT_EQ(Form19->Edit5->text(), U("0107"));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_EQ(presenter_.lastMessage(),
            U("Фискализация регистратора:\n  Команда не может быть выполнена в данном состоянии регистратора!\n"
              "Команда невыполнима в данном состоянии смены!"));
}

TEST_F(FiscalizationWindowTest, AnEmptySerialNumberGoesAsAnEmptyField) {
  Run(QStringLiteral("123456"), QStringLiteral("123456"), [] { Form19->Edit4->clear(); });
  ASSERT_FALSE(Requests().empty());
  // The empty field keeps its separator, so the inspector password stays in third place.
  EXPECT_EQ(Requests()[0].data, "135790;;123456;");
}

TEST_F(FiscalizationWindowTest, ARefusedInfoPrintoutDoesNotEndTheRun) {
  Answer(0x84, "0107");
  Run();
  // 61h and 65h still follow the refused 84h, unlike a refusal of 60h, 61h or 65h, which ends the
  // run.
  EXPECT_EQ(Commands(), (std::vector<uint8_t>{0x40, 0x80, 0x60, 0x84, 0x61, 0x65}));
  const QStringList messages = presenter_.messages();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_TRUE(messages[0].startsWith(U("Фискализация регистратора:\n  Команда не может")));
  EXPECT_EQ(messages[1], U("Фискализация регистратора - Успешно!"));
  // The later steps succeeded, so the 0107 of the printout is no longer shown.
  EXPECT_EQ(Form19->Edit5->text(), U("0000"));
}

// A failed step ends the run; a receipt that was opened is closed again, and the window
// keeps the failed step's code.
TEST_F(FiscalizationWindowTest, AFailedReceiptStepEndsTheRunAndClosesTheReceipt) {
  struct Case {
    uint8_t failing;
    uint8_t last;  // the last command sent
  };
  // If 60h fails, no receipt is open and nothing follows. If 61h fails, 65h is still sent to close
  // the open receipt. If 65h fails, it is itself the last command.
  for (const Case c : {Case{0x60, 0x60}, Case{0x61, 0x65}, Case{0x65, 0x65}}) {
    const uint8_t failing = c.failing;
    SCOPED_TRACE(int(failing));
    reg_.ClearRequests();
    presenter_.clear();
    {
      auto lock = reg_.Lock();
      // The earlier case left the register fiscalized, and it would refuse the next 40h before the
      // step under test was reached.
      reg_.State().settings.fiscal = sim::FiscalDataState{};
      reg_.State().sales = sim::SalesState{};
    }
    Answer(failing, "0107");
    Run();
    const std::vector<uint8_t> cmds = Commands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back(), c.last);
    // After a failed 61h the closing 65h succeeds, yet the window must keep 0107 and not show the
    // result of the closing.
    EXPECT_EQ(Form19->Edit5->text(), U("0107"));
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Фискализация регистратора:\n  ")));
    // Only here is a receipt opened and then closed by a 65h that works; in the other cases it was
    // either never opened or its closing was refused.
    if (failing == 0x61) {
      auto lock = reg_.Lock();
      EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
    }
    // Puts back the normal handlers that Answer() replaced; otherwise the refusal of 60h would
    // also stop the case meant for 61h.
    sim::RegisterDefaultCommands(reg_);
  }
}

}  // namespace
}  // namespace windowtest

// The decimal-point window against the simulator: set and read, the result code, the
// failures and the status button.
#include "support/window_fixture.h"

#include <QStyle>
#include <ostream>

#include "settings/decimal_point_window.h"
#include "status/status_bytes_tabs_window.h"

namespace windowtest {
namespace {

// Sets and reads the decimal-point position through the modal window and compares three things:
// the request log, the presenter's messages and the register's stored value. Tests act inside
// WithWindow, because activation resets the choice at each showing, and look at the log once the
// window has closed. Setting sends 49h and reading sends 4Ah, both with the password as first
// field. Failure cases run on a derived parameterised fixture that scripts the register's answer
// before the window opens.
class DecimalPointWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form32, std::move(action)); }
  int RegisterDecimalPoint() {
    // The value is copied out under the lock, so the caller compares a plain int and holds
    // nothing.
    auto lock = reg_.Lock();
    return reg_.State().settings.decimalPoint;
  }
  void SetRegisterDecimalPoint(int digits) {
    auto lock = reg_.Lock();
    reg_.State().settings.decimalPoint = digits;
  }
};

// The first showing ends with index 0 chosen, so the second finds "2" only if activation sets it
// again.
TEST_F(DecimalPointWindowTest, ActivationChoosesTwoAtEachShowing) {
  EXPECT_EQ(Form32->windowTitle(), QStringLiteral("Позиция десятичной точки (\"гривны-копейки\")"));
  EXPECT_EQ(Form32->Label2->text(), QStringLiteral("Позиция десятичной точки:"));
  EXPECT_EQ(Form32->Label1->text(), QStringLiteral("Пароль:"));
  EXPECT_EQ(Form32->Label3->text(), QStringLiteral("Код ошибки:"));
  EXPECT_EQ(Form32->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form32->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form32->Edit1->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form32->Edit1), '*');
  EXPECT_TRUE(Form32->Edit3->isReadOnly());
  EXPECT_TRUE(Form32->Button4->isEnabled());
  ASSERT_EQ(Form32->ComboBox1->count(), 4);
  // Item text equals item index, which lets the other tests use a digit count as an index.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Form32->ComboBox1->itemText(i), QString::number(i));
  for (int showing = 0; showing < 2; ++showing) {
    WithWindow([&] {
      EXPECT_EQ(Form32->ComboBox1->currentText(), QStringLiteral("2"));
      if (showing == 0) SaveScreenshot(Form32, QStringLiteral("Form32"));
      Form32->ComboBox1->setCurrentIndex(0);
    });
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(DecimalPointWindowTest, SetSendsTheChosenPositionAndShowsOnlyTheResultCode) {
  // Neighbouring values differ, so from the second pass on a stored value left by the pass before
  // cannot satisfy the register check.
  for (int digits : {0, 3, 1, 2}) {
    SCOPED_TRACE(digits);
    reg_.ClearRequests();
    WithWindow([&] {
      // Emptied first, so that "0000" must come from this click and not from an earlier pass.
      Form32->Edit3->clear();
      Form32->ComboBox1->setCurrentIndex(digits);
      Form32->Button2->click();
      EXPECT_EQ(Form32->Edit3->text(), QStringLiteral("0000"));
    });
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].cmd, 0x49);
    EXPECT_EQ(Requests()[0].data, "135790;" + std::to_string(digits) + ";");
    EXPECT_EQ(RegisterDecimalPoint(), digits);
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Command, 0x49);
}

// Position 2 is left out of the loop: activation chooses it anyway, so a read that did nothing
// would pass.
TEST_F(DecimalPointWindowTest, ReadChoosesTheRegistersPosition) {
  for (int digits : {0, 1, 3}) {
    SCOPED_TRACE(digits);
    SetRegisterDecimalPoint(digits);
    WithWindow([&] {
      Form32->Button3->click();
      EXPECT_EQ(Form32->ComboBox1->currentIndex(), digits);
      EXPECT_EQ(Form32->Edit3->text(), QStringLiteral("0000"));
    });
    EXPECT_EQ(LastRequest().cmd, 0x4A);
    EXPECT_EQ(LastRequest().data, "135790;");
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(DecimalPointWindowTest, AReadPositionOutsideTheListChoosesNothingAndSetThenSendsNothing) {
  // In turn: one past the last item, two digits, negative, not a number, and no data. All must end
  // at index -1, which is no selection in a QComboBox.
  const char* const replies[] = {"4;", "12;", "-1;", "x;", ""};
  for (const char* data : replies) {
    SCOPED_TRACE(data);
    presenter_.clear();
    Answer(0x4A, "0000", data);
    WithWindow([&] {
      Form32->Button3->click();
      EXPECT_EQ(Form32->ComboBox1->currentIndex(), -1);
      // Counted after the read, so growth could come only from the set that follows.
      const size_t sent = Requests().size();
      Form32->Button2->click();
      EXPECT_EQ(Requests().size(), sent);
    });
    // One message in total: the out-of-range read is silent and the refusal comes from the set.
    EXPECT_EQ(presenter_.messages(),
              QStringList{QStringLiteral("Не выбрано значение поля \"Позиция десятичной точки\"!")});
  }
}

// One failing click. A sound reply shows its code in Edit3; without one Edit3 shows the same
// reason text as the message.
struct FailureCase {
  const char* name;
  bool set;          // Button2 (set) or Button3 (read)
  const char* code;  // the register's result code; nullptr: it stays silent
  const char* reason;
  bool badChecksum = false;  // every reply arrives with a wrong checksum
};

// googletest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class DecimalPointFailureTest : public DecimalPointWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DecimalPointFailureTest, ShowsTheReasonBehindTheHeadingAndKeepsTheChoice) {
  const FailureCase& c = GetParam();
  if (c.code == nullptr) {
    Silence();
  } else {
    // The failing reply still carries position 0, so a read that used its data would move the
    // choice.
    Answer(c.set ? 0x49 : 0x4A, c.code, "0;");
  }
  if (c.badChecksum) reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
  WithWindow([&] {
    // 3 differs both from activation's 2 and from the reply's 0, so a reset and a wrongly applied
    // read would each show.
    Form32->ComboBox1->setCurrentIndex(3);
    (c.set ? Form32->Button2 : Form32->Button3)->click();
    EXPECT_EQ(Form32->ComboBox1->currentIndex(), 3);
    // The code of a sound reply; else the fault, never a "0000" no sound reply gave.
    EXPECT_EQ(Form32->Edit3->text(), QString::fromUtf8(c.code != nullptr && !c.badChecksum ? c.code : c.reason));
  });
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Позиция десятичной точки:\n  ") + QString::fromUtf8(c.reason)});
  // A record of the exchange exists even after a time-out, unlike a command that was refused
  // before sending.
  ASSERT_NE(Form2->LastReply, nullptr);
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Handlers, DecimalPointFailureTest,
    ::testing::Values(FailureCase{"SetTimeout", true, nullptr, "Таймаут устройства! Ошибка!"},
                      FailureCase{"SetOutOfRange", true, "0204", "Значение поля номер 2 выходит за допустимый диапазон!"},
                      FailureCase{"ReadTimeout", false, nullptr, "Таймаут устройства! Ошибка!"},
                      FailureCase{"ReadRefused", false, "0006", "Неверный пароль доступа!"},
                      FailureCase{"ReadBadChecksum", false, "0000", "Ошибка приема данных! Неверная контрольная сумма!", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DecimalPointWindowTest, StatusButtonShowsTheNarrowWindowWhenChosen) {
  Form2->UseSmallStatusForm = true;
  // Only bit 1 of the fifth byte is set; the narrow window shows it as CheckBox26.
  SetRegisterStatus({0, 0, 0, 0, 0x02, 0});
  OnModal(Form60, [] { EXPECT_TRUE(Form60->CheckBox26->isChecked()); });
  WithWindow([] {
    Form32->Button3->click();
    Form32->Button4->click();
    EXPECT_TRUE(Form2->StatusAvailable);
    Form32->Button1->click();
    EXPECT_FALSE(Form32->isVisible());
  });
  // Form32 comes first because the status window opens from inside it.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form32"), QStringLiteral("Form60")}));
}

TEST_F(DecimalPointWindowTest, WithoutARecordNothingFurtherIsShownOrRead) {
  WithWindow([] {
    Form32->Edit3->setText(QStringLiteral("kept"));
    // 230 characters exceed the 219-byte limit by themselves, before the position is added.
    Form32->Edit1->setText(QString(230, QLatin1Char('7')));
    Form32->Button2->click();
    // With the password restored, the missing connection is the one reason left for the second
    // refusal.
    Form32->Edit1->setText(QString::fromLatin1(kPassword));
    Form1->SetIsConnected(false);
    Form32->Button3->click();
    EXPECT_EQ(Form32->Edit3->text(), QStringLiteral("kept"));
    EXPECT_EQ(Form32->ComboBox1->currentIndex(), 2);
  });
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Form2->LastReply, nullptr);
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Команда не отправлена: данные команды длиннее 219 байт!"),
                         QStringLiteral("Ошибка выбора устройства подключения!")}));
}

}  // namespace
}  // namespace windowtest

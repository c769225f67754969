// The date-and-time window against the simulator: setting and reading the clock, the
// typed time check, the failures and the status button.
#include "support/window_fixture.h"

#include <QStyle>

#include <QDateTime>
#include <ostream>

#include "settings/date_time_text.h"
#include "settings/date_time_window.h"
#include "status/status_bytes_window.h"

namespace windowtest {
namespace {

const QDate kKeptDate(2031, 7, 14);
const QString kKeptTime = QStringLiteral("1111");

// Activation refills the date and time controls at each showing, so values a test needs in them
// have to be set inside the action passed to WithWindow, not before it.
class DateTimeWindowTest : public WindowTest {
 protected:
  // Shows the window; the action runs with the window shown and activated.
  void WithWindow(std::function<void()> action) { ShowModal(Form27, std::move(action)); }

  // Controls set to values no reply or activation gives, to see that a failure keeps them.
  static void SetKnownControls() {
    Form27->DateTimePicker1->setDate(kKeptDate);
    Form27->Edit2->setText(kKeptTime);
  }
  static void ExpectKnownControls() {
    EXPECT_EQ(Form27->DateTimePicker1->date(), kKeptDate);
    EXPECT_EQ(Form27->Edit2->text(), kKeptTime);
  }

  // Sets the simulated register's clock.
  void SetRegisterClock(const QDateTime& at) {
    auto lock = reg_.Lock();
    // The clock is kept as an offset in seconds from the PC's, so it goes on running after this
    // call. A clock set to 23:59:00 reads back as "2359" only if the read comes within the next
    // minute.
    reg_.State().settings.clockOffsetSec = at.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch();
  }
};

// The PC time is taken before the showing and again inside it, and either is accepted, since the
// minute or the day may change in between. The first showing ends by overwriting the controls, so
// the second passes only if activation fills them again.
TEST_F(DateTimeWindowTest, ActivationShowsThePcDateAndTimeAgainAtEachShowing) {
  EXPECT_EQ(Form27->windowTitle(), QStringLiteral("Дата и время"));
  EXPECT_FALSE(Form27->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form27->Label1->text(), QStringLiteral("Дата (DDMMYY): "));
  EXPECT_EQ(Form27->Label2->text(), QStringLiteral("Время (HHMM):"));
  EXPECT_EQ(Form27->Label3->text(), QStringLiteral("Пароль:"));
  EXPECT_EQ(Form27->Edit3->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form27->Edit3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form27->Edit3->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form27->Edit3), '*');
  EXPECT_FALSE(Form27->Button4->isEnabled());
  for (int showing = 0; showing < 2; ++showing) {
    const QDateTime before = QDateTime::currentDateTime();
    WithWindow([&] {
      const QDateTime after = QDateTime::currentDateTime();
      const QDate date = Form27->DateTimePicker1->date();
      EXPECT_TRUE(date == before.date() || date == after.date());
      const QString time = Form27->Edit2->text();
      EXPECT_TRUE(time == settings::TimeToHhMm(before.time()) || time == settings::TimeToHhMm(after.time())) << time.toStdString();
      if (showing == 0) SaveScreenshot(Form27, QStringLiteral("Form27"));
      SetKnownControls();
    });
  }
  EXPECT_TRUE(Requests().empty());
}

// The known values put in between the two clicks prove that the read filled the controls: without
// them the date and time just typed would still be there and the checks would pass with no read at
// all.
TEST_F(DateTimeWindowTest, SetSendsTheDateAndTimeAfterThePasswordAndReadsThemBack) {
  WithWindow([] {
    Form27->DateTimePicker1->setDate(QDate(2025, 3, 5));
    Form27->Edit2->setText(QStringLiteral("0930"));
    Form27->Button3->click();
    EXPECT_TRUE(Form27->Button4->isEnabled());
    SetKnownControls();
    Form27->Button2->click();
    EXPECT_EQ(Form27->DateTimePicker1->date(), QDate(2025, 3, 5));
    EXPECT_EQ(Form27->Edit2->text(), QStringLiteral("0930"));
  });
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].cmd, 0x20);
  EXPECT_EQ(sent[0].data, "135790;050325;0930;");
  EXPECT_EQ(sent[1].cmd, 0x21);
  EXPECT_EQ(sent[1].data, "135790;");
  EXPECT_EQ(presenter_.messages(), (QStringList{QStringLiteral("Успешно!"), QStringLiteral("Успешно!")}));
  // Two commands were sent, but LastReply holds the later one, the read.
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Command, 0x21);
}

TEST_F(DateTimeWindowTest, ReadPutsTheRegistersClockIntoPickerAndEdit) {
  SetRegisterClock(QDateTime(QDate(2024, 12, 31), QTime(23, 59)));
  WithWindow([] {
    Form27->Button2->click();
    EXPECT_EQ(Form27->DateTimePicker1->date(), QDate(2024, 12, 31));
    EXPECT_EQ(Form27->Edit2->text(), QStringLiteral("2359"));
    EXPECT_TRUE(Form27->Button4->isEnabled());
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
}

// Year 99 becomes 2099, not 1999. The time is copied unchecked, so "9:30" from the register
// appears as it is, although the same text typed by hand is refused when setting the clock.
TEST_F(DateTimeWindowTest, ReadTakesTheCenturyAsTwoThousandAndTheTimeAsItCame) {
  const struct {
    const char* data;
    QDate date;
    const char* time;
  } cases[] = {
      {"290224;0000;", QDate(2024, 2, 29), "0000"},
      {"010100;1200;", QDate(2000, 1, 1), "1200"},
      {"311299;9:30;", QDate(2099, 12, 31), "9:30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    presenter_.clear();
    Answer(0x21, "0000", c.data);
    WithWindow([&] {
      Form27->Button2->click();
      EXPECT_EQ(Form27->DateTimePicker1->date(), c.date);
      EXPECT_EQ(Form27->Edit2->text(), QString::fromLatin1(c.time));
    });
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
  }
}

// Each text is typed inside its own showing, because activation would replace it. The message has
// to name the field, Button4 stays disabled, and the checks after the loop show that none of the
// texts led to a request or a reply record.
TEST_F(DateTimeWindowTest, ATimeThatIsNotHhMmIsRefusedBeforeAnythingIsSent) {
  const char* const typed[] = {"9:30", "", "2400", "0960", "093", "09300", "ab30", " 930"};
  for (const char* time : typed) {
    SCOPED_TRACE(time);
    presenter_.clear();
    WithWindow([&] {
      Form27->Edit2->setText(QString::fromLatin1(time));
      Form27->Button3->click();
      EXPECT_FALSE(Form27->Button4->isEnabled());
    });
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Время (HHMM)")));
  }
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Form2->LastReply, nullptr);
}

// The bad-checksum cases use the success code "0000", so the checksum is the only thing that can
// make them fail.
struct FailureCase {
  const char* name;
  bool set;          // Button3 (set) or Button2 (read)
  const char* code;  // the register's result code; nullptr: it stays silent
  const char* message;
  bool badChecksum = false;  // every reply arrives with a wrong checksum
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter to the existing fixture. TestWithParam would bring in
// a second ::testing::Test base beside the one the fixture already has.
class DateTimeFailureTest : public DateTimeWindowTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DateTimeFailureTest, ShowsOneMessageAndKeepsTheControls) {
  const FailureCase& c = GetParam();
  if (c.code == nullptr) {
    Silence();
  } else {
    // The refused reply still carries a valid date and time, so a window that used the data
    // without looking at the result would move the controls to 31 December 2024, 23:59 and fail
    // the check below.
    Answer(c.set ? 0x20 : 0x21, c.code, "311224;2359;");
  }
  if (c.badChecksum) reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, -1});
  WithWindow([&] {
    SetKnownControls();
    (c.set ? Form27->Button3 : Form27->Button2)->click();
    ExpectKnownControls();
    EXPECT_FALSE(Form27->Button4->isEnabled());
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QString::fromUtf8(c.message)});
  // A failed command leaves a record too, even after a timeout, though the status button stays
  // disabled. An enabled Button4 therefore means more than that LastReply is set.
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Command, c.set ? 0x20 : 0x21);
}

// A timeout gives the same text for both commands, while a refusal and a bad checksum share one
// text per command. The case name becomes part of the test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Handlers, DateTimeFailureTest,
    ::testing::Values(FailureCase{"SetTimeout", true, nullptr, "Таймаут устройства! Ошибка!"},
                      FailureCase{"SetRefused", true, "0006", "Ошибка установки времени!"},
                      FailureCase{"SetFieldFormat", true, "0203", "Ошибка установки времени!"},
                      FailureCase{"ReadTimeout", false, nullptr, "Таймаут устройства! Ошибка!"},
                      FailureCase{"ReadRefused", false, "0006", "Ошибка чтения времени!"},
                      FailureCase{"SetBadChecksum", true, "0000", "Ошибка установки времени!", true},
                      FailureCase{"ReadBadChecksum", false, "0000", "Ошибка чтения времени!", true}),
    [](const auto& info) { return std::string(info.param.name); });

// The command itself succeeds here, so the status button is enabled, but the date does not parse.
// The time "2359" is fine and still must not reach the edit: either both controls change or
// neither does.
TEST_F(DateTimeWindowTest, AReadDateThatIsNoDateGivesAMessageAndKeepsTheControls) {
  const char* const fields[] = {"321224", "311324", "000124", "290223", "3112", "31122A", "", "3112245"};
  for (const char* field : fields) {
    SCOPED_TRACE(field);
    presenter_.clear();
    // For the empty field the data is ";2359;", so the date is present but empty and the time
    // stays in second place.
    Answer(0x21, "0000", std::string(field) + ";2359;");
    WithWindow([&] {
      SetKnownControls();
      Form27->Button2->click();
      ExpectKnownControls();
      EXPECT_TRUE(Form27->Button4->isEnabled());
    });
    EXPECT_EQ(presenter_.messages(),
              QStringList{QStringLiteral("Ошибка чтения времени!\n  Неверная дата в ответе регистратора: \"") +
                          QString::fromLatin1(field) + QLatin1Char('"')});
  }
}

TEST_F(DateTimeWindowTest, StatusButtonShowsTheLastReplyAndCloseDisablesIt) {
  // Boxes are numbered through the bits, eight to a byte from the lowest: 0x01 in the first byte
  // is box 1, and 0x10 in the sixth is bit 4 after five full bytes, 5 * 8 + 4 + 1 = 45.
  SetRegisterStatus({0x01, 0, 0, 0, 0, 0x10});
  // This has to be set up before the click on Button4, because Form5 opens as a modal window
  // inside that click, on top of Form27.
  OnModal(Form5, [] {
    EXPECT_TRUE(Form5->CheckBox1->isChecked());
    EXPECT_TRUE(Form5->CheckBox45->isChecked());
  });
  WithWindow([&] {
    Form27->Button2->click();
    ASSERT_TRUE(Form27->Button4->isEnabled());
    Form27->Button4->click();
    EXPECT_TRUE(Form2->StatusAvailable);
    Form27->Button1->click();
    EXPECT_FALSE(Form27->Button4->isEnabled());
    EXPECT_FALSE(Form27->isVisible());
  });
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form27"), QStringLiteral("Form5")}));
  EXPECT_EQ(Requests().size(), 1u);  // the status button sends nothing
}

// Two ways to fail before a record exists: 230 password characters exceed the 219-byte limit on
// command data, then the connection is marked as off. The normal password is put back in between,
// so the second message can come only from the missing connection.
TEST_F(DateTimeWindowTest, WithoutARecordNothingFurtherIsShownOrRead) {
  WithWindow([&] {
    SetKnownControls();
    Form27->Edit3->setText(QString(230, QLatin1Char('7')));
    Form27->Button2->click();
    Form27->Edit3->setText(QString::fromLatin1(kPassword));
    Form1->SetIsConnected(false);
    Form27->Button3->click();
    ExpectKnownControls();
    EXPECT_FALSE(Form27->Button4->isEnabled());
  });
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Form2->LastReply, nullptr);
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Команда не отправлена: данные команды длиннее 219 байт!"),
                         QStringLiteral("Ошибка выбора устройства подключения!")}));
}

}  // namespace
}  // namespace windowtest

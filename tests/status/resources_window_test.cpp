// The free-resources window against the simulator: the A0h request, the panel from the
// reply, the flag rule, short replies, failures, the password check and the status button.
#include "support/window_fixture.h"

#include <QCheckBox>

#include "status/resources_window.h"
#include "status/status_bytes_window.h"
#include "report_failures.h"
#include "support/text_start.h"

namespace windowtest {
namespace {

// Reads the register's free resources through the window's button and checks how the reply is laid
// out on the panel. A good reply gives this message, fills six check boxes and six edits, and puts
// the result code in its own edit. A bad reply changes the code and the message but leaves the
// panel alone. Most tests set the register's answer first, click inside WithWindow, and compare
// the whole panel through Shown.
const QString kSuccess = QStringLiteral("Информация о свободных ресурсах и статусе - Успешно!");
// Failure messages start with this text, and the reason follows on the next line, indented by two
// spaces.
const QString kHeading = QStringLiteral("Информация о свободных ресурсах и статусе:\n  ");

class ResourcesWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form10, std::move(action)); }
  // Listed in reply order: these take the first six fields, and Values takes the next six.
  static std::vector<QCheckBox*> Flags() {
    return {Form10->CheckBox1, Form10->CheckBox2, Form10->CheckBox3,
            Form10->CheckBox4, Form10->CheckBox5, Form10->CheckBox6};
  }
  static std::vector<QLineEdit*> Values() {
    return {Form10->Edit2, Form10->Edit3, Form10->Edit4, Form10->Edit5, Form10->Edit6, Form10->Edit7};
  }
  // Packs the panel into one string so a single comparison covers it all: six digits for the
  // flags, then each value after a bar, as in 100110|2|1784 and so on.
  static QString Shown() {
    QString out;
    for (QCheckBox* box : Flags()) out += box->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    for (QLineEdit* edit : Values()) out += QLatin1Char('|') + edit->text();
    return out;
  }
};

TEST_F(ResourcesWindowTest, CaptionsAndTheActivationThatClearsTheCodeAndDisablesStatus) {
  EXPECT_EQ(Form10->windowTitle(), QStringLiteral("Информация о свободных ресурсах и статусе"));
  EXPECT_EQ(Form10->CheckBox2->text(), QStringLiteral("Разрешение записи заводского номера "));
  EXPECT_EQ(Form10->CheckBox3->text(), QStringLiteral("Разрешение записи фискального номера "));
  EXPECT_EQ(Form10->CheckBox6->text(), QStringLiteral("Разрешение записи пароля доступа к ФП"));
  EXPECT_EQ(Form10->Label2->text(), QStringLiteral("Количество аварийных обнулений:"));
  EXPECT_EQ(Form10->Label7->text(), QStringLiteral("Свободно чеков:"));
  EXPECT_EQ(Form10->Label8->text(), QStringLiteral("Код ошибки:"));
  // The panel just displays the reply, so the user cannot change its boxes or edits.
  EXPECT_FALSE(Form10->Panel1->isEnabled());
  EXPECT_TRUE(Form10->Edit8->isReadOnly());
  EXPECT_EQ(Form10->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form10->Edit1->echoMode(), QLineEdit::Password);
  // The first showing leaves a code and an enabled status button behind, which the second must
  // find cleared.
  WithWindow([] {
    Form10->Button1->click();
    EXPECT_TRUE(Form10->Button4->isEnabled());
    SaveScreenshot(Form10, QStringLiteral("Form10"));
  });
  WithWindow([] {
    EXPECT_TRUE(Form10->Edit8->text().isEmpty());
    EXPECT_FALSE(Form10->Button4->isEnabled());
  });
}

TEST_F(ResourcesWindowTest, ARequestFillsThePanelFromTheReplyAsSent) {
  {
    auto lock = reg_.Lock();
    // Twelve fields: flags 1, 0, 0, 1, 1, 0, then counts, a date and a time that are shown as the
    // text received.
    reg_.State().reports.resources = {"1", "0", "0", "1", "1", "0", "2", "1784", "17.12.26", "09:05", "9873", "45210"};
  }
  WithWindow([] {
    Form10->Button1->click();
    EXPECT_EQ(Shown(), QStringLiteral("100110|2|1784|17.12.26|09:05|9873|45210"));
    EXPECT_EQ(Form10->Edit8->text(), QStringLiteral("0000"));
  });
  EXPECT_EQ(presenter_.messages(), QStringList{kSuccess});
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].cmd, 0xA0);
  EXPECT_EQ(Requests()[0].data, "135790;");
}

TEST_F(ResourcesWindowTest, AFlagIsCheckedOnlyWhenItReadsOne) {
  const struct {
    const char* field;
    bool checked;
  } cases[] = {{"1", true}, {"01", true}, {"1x", true}, {"0", false}, {"2", false}, {"10", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    {
      auto lock = reg_.Lock();
      // The same value goes into the first and the last flag, so both ends of the row are seen to
      // follow the rule.
      reg_.State().reports.resources[0] = c.field;
      reg_.State().reports.resources[5] = c.field;
    }
    WithWindow([&] {
      Form10->Button1->click();
      EXPECT_EQ(Form10->CheckBox1->isChecked(), c.checked);
      EXPECT_EQ(Form10->CheckBox6->isChecked(), c.checked);
    });
  }
}

TEST_F(ResourcesWindowTest, AShortReplyShowsTheMissingFieldsEmpty) {
  WithWindow([&] {
    Form10->Button1->click();  // the full reply first
    // Four fields give 011000: the 7 in fourth place does not read as one, and the two absent
    // flags count as unset. The values from the full reply must be wiped, not left standing.
    Answer(0xA0, "0000", "0;1;1;7;");
    Form10->Button1->click();
    EXPECT_EQ(Shown(), QStringLiteral("011000||||||"));
    // Success with no data at all is still a success and empties the whole panel.
    Answer(0xA0, "0000");
    Form10->Button1->click();
    EXPECT_EQ(Shown(), QStringLiteral("000000||||||"));
  });
  EXPECT_EQ(presenter_.messages(), (QStringList{kSuccess, kSuccess, kSuccess}));
}

class ResourcesFailureTest : public ResourcesWindowTest, public ::testing::WithParamInterface<ReplyFailure> {};

TEST_P(ResourcesFailureTest, ShowsTheReasonAndKeepsThePanel) {
  const ReplyFailure& f = GetParam();
  WithWindow([&] {
    // A good reply comes first, so there is something on the panel for the failure to spoil.
    Form10->Button1->click();
    const QString good = Shown();
    // For silence and a bad checksum the fault stays on for later requests as well, so it is
    // applied after the good one.
    Apply(reg_, 0xA0, f);
    Form10->Button1->click();
    EXPECT_EQ(Shown(), good);
    ASSERT_NE(Form2->LastReply, nullptr);
    // The last reply is replaced even when the register stayed silent, and it still carries the
    // command that was sent.
    EXPECT_EQ(Form2->LastReply->Command, 0xA0);
    // A refusal shows its code 0006. The other two show the reason in words, since no code can be
    // relied on there.
    EXPECT_EQ(Form10->Edit8->text(), CodeShown(f));
    EXPECT_TRUE(testsupport::ShowsTextFromStart(Form10->Edit8));
    EXPECT_EQ(Form10->Edit8->toolTip(), CodeShown(f));
    // The status button stays usable after a failure.
    EXPECT_TRUE(Form10->Button4->isEnabled());
    SaveScreenshot(Form10, QStringLiteral("Form10-") + QString::fromLatin1(f.name));
  });
  EXPECT_EQ(presenter_.messages(), (QStringList{kSuccess, kHeading + QString::fromUtf8(f.reason)}));
}

// The names become part of the test names, so they must be unique and contain just letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Replies, ResourcesFailureTest, ::testing::ValuesIn(kReplyFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourcesWindowTest, APasswordWithASemicolonOrControlCharacterIsRefused) {
  // The semicolon separates fields in the request, so a password containing one would shift the
  // fields after it.
  for (const char* typed : {"13;579", "1357\x01", "\t"}) {
    presenter_.clear();
    WithWindow([&] {
      Form10->Edit1->setText(QString::fromLatin1(typed));
      Form10->Button1->click();
      // The refusal comes before any exchange, so there is no status to show yet.
      EXPECT_FALSE(Form10->Button4->isEnabled());
    });
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("\"Пароль\"")));
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ResourcesWindowTest, StatusShowsTheA0hReplyAndCloseDisablesIt) {
  // The lowest bit of the first status byte corresponds to the first check box of the status
  // window.
  SetRegisterStatus({0x01, 0, 0, 0, 0, 0});
  OnModal(Form5, [] {
    EXPECT_TRUE(Form5->CheckBox1->isChecked());
  });
  WithWindow([] {
    Form10->Button1->click();
    Form10->Button4->click();
    EXPECT_TRUE(Form2->StatusAvailable);
    EXPECT_EQ(Form10->Edit8->text(), QStringLiteral("0000"));
    Form10->Button2->click();
    EXPECT_FALSE(Form10->Button4->isEnabled());
    EXPECT_FALSE(Form10->isVisible());
  });
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form10"), QStringLiteral("Form5")}));
  // The status window is filled from the reply already received; its button sends no second
  // request.
  EXPECT_EQ(Requests().size(), 1u);
}

}  // namespace
}  // namespace windowtest

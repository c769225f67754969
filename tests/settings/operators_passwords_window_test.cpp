// The operators and mode passwords windows against the simulator.
#include "support/window_fixture.h"

#include "settings/mode_passwords_window.h"
#include "settings/operators_window.h"

namespace windowtest {
namespace {

// Works Form12 and Form13 through their fields and buttons and checks both ends: the requests the
// simulated register received and the messages and fields the user sees. Operators are written
// with 2Fh, read with 30h and deleted with 2Ch, and the mode passwords go out together in 2Bh.
// Input that cannot be sent has to be stopped in the window, so those tests expect a message
// naming the field and no request. Since opening either window sends nothing, the recorded
// requests come from the clicks alone.
class OperatorsWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form12, std::move(action)); }
  // Edit1 takes the operator's own password. The password that authorises the request sits in
  // Edit4 and is left as the window has it.
  static void Set(const char* number, const QString& name, const char* password = kPassword) {
    Form12->Edit5->setText(QString::fromLatin1(number));
    Form12->Edit2->setText(name);
    Form12->Edit1->setText(QString::fromLatin1(password));
    Form12->Button1->click();
  }
  static void Read(const char* number) {
    Form12->Edit5->setText(QString::fromLatin1(number));
    Form12->Button3->click();
  }
  static void Delete(const char* number) {
    Form12->Edit5->setText(QString::fromLatin1(number));
    Form12->Button4->click();
  }
};

TEST_F(OperatorsWindowTest, OperatorsAreSetReadAndDeletedOneOrAll) {
  EXPECT_EQ(Form12->windowTitle(), QStringLiteral("Параметры операторов"));
  EXPECT_EQ(Form12->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form12->Edit4->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form12->Edit6->text(), QStringLiteral("0000"));
  EXPECT_FALSE(Form12->CheckBox1->isEnabled());
  EXPECT_FALSE(Form12->Button4->toolTip().isEmpty());
  WithWindow([] {
    Set("3", QStringLiteral("Иванова"), "1111");
    Set("5", QStringLiteral("Петров"));
    Read("3");
    EXPECT_EQ(Form12->Edit3->text(), QStringLiteral("Иванова"));
    SaveScreenshot(Form12, QStringLiteral("Form12"));
    Delete("3");
    Read("3");
    // Reading a deleted operator is no error: the register answers with an empty name, and the old
    // one must be cleared from the field.
    EXPECT_EQ(Form12->Edit3->text(), QString());
    Read("5");
    EXPECT_EQ(Form12->Edit3->text(), QStringLiteral("Петров"));
    // The number -1 deletes every operator, so 5 is gone afterwards although it was never named.
    Delete("-1");
    Read("5");
    EXPECT_EQ(Form12->Edit3->text(), QString());
    EXPECT_EQ(Form12->Edit6->text(), QStringLiteral("0000"));
  });
  std::vector<std::string> texts;
  // Command codes are written in decimal here: 47 is 2Fh, 48 is 30h and 44 is 2Ch. The authorising
  // password leads each text and the operator number follows it.
  for (const sim::Request& r : Requests()) texts.push_back(std::to_string(r.cmd) + ":" + r.data);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "47:135790;3;1111;" + W("Иванова") + ";", "47:135790;5;135790;" + W("Петров") + ";",
                       "48:135790;3;", "44:135790;3;", "48:135790;3;", "48:135790;5;", "44:135790;-1;",
                       "48:135790;5;"}));
  // Two writes, four reads and two deletions, each with its own message.
  EXPECT_EQ(presenter_.messages(), QStringList(8, QStringLiteral("Успешно!")));
  EXPECT_TRUE(reg_.State().settings.device.operators.empty());
}

// The flag is compared as text: "01" has the value one but leaves the box clear.
TEST_F(OperatorsWindowTest, TheSalesFlagIsSetOnlyByOne) {
  const struct {
    const char* data;
    bool sold;
  } cases[] = {{"1;Кассир;", true}, {"0;Кассир;", false}, {"01;Кассир;", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    Answer(0x30, "0000", W(c.data));
    WithWindow([&] {
      // Starts from the opposite state, so the check passes only if the reading really sets the
      // box.
      Form12->CheckBox1->setChecked(!c.sold);
      Read("1");
      EXPECT_EQ(Form12->CheckBox1->isChecked(), c.sold);
      EXPECT_EQ(Form12->Edit3->text(), QStringLiteral("Кассир"));
    });
  }
}

TEST_F(OperatorsWindowTest, BadNumbersNamesAndPasswordsSendNothing) {
  WithWindow([] {
    // Empty, blank, not a number and not a whole number. Each is tried with all three buttons,
    // which makes the first 4 x 3 = 12 messages.
    for (const char* number : {"", "  ", "abc", "1.5"}) {
      Form12->Edit5->setText(QString::fromLatin1(number));
      for (QPushButton* button : {Form12->Button1, Form12->Button3, Form12->Button4}) button->click();
    }
    // The number is valid from here on, so each of the three remaining clicks is stopped by one
    // bad text: a semicolon in the name, a carriage return in the operator's password, a semicolon
    // in the authorising password.
    Set("1", QStringLiteral("Имя;другое"));
    Set("1", QStringLiteral("Имя"), "12\r4");
    Form12->Edit4->setText(QStringLiteral("1;"));
    Read("1");
  });
  // Covers the activation too: nothing at all was sent.
  EXPECT_TRUE(Requests().empty());
  const QStringList shown = presenter_.messages();
  // 12 for the numbers, then one each for the name and the two passwords.
  ASSERT_EQ(shown.size(), 15);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(shown[i], QStringLiteral("Ошибка! Номер оператора неверный."));
  EXPECT_TRUE(shown[12].contains(QStringLiteral("Имя")));
  EXPECT_TRUE(shown[13].contains(QStringLiteral("Пароль оператора")));
  EXPECT_TRUE(shown[14].contains(QStringLiteral("Пароль")));
}

TEST_F(OperatorsWindowTest, AFailureNamesTheOperatorAndKeepsTheReadFields) {
  WithWindow([&] {
    Form12->Edit3->setText(QStringLiteral("было"));
    Read("16");  // past the register's operators
    // The simulator's range code for field 2, the operator number, which follows the password in
    // the request.
    EXPECT_EQ(Form12->Edit6->text(), QString::fromStdString(sim::FieldRangeCode(2)));
    // The code field is updated on a failure, while the name that was read earlier stays.
    EXPECT_EQ(Form12->Edit3->text(), QStringLiteral("было"));
    Answer(0x2C, "0102");
    Delete("12");
    EXPECT_EQ(Form12->Edit6->text(), QStringLiteral("0102"));
  });
  const QStringList shown = presenter_.messages();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Оператор 16 \n  "))) << shown[0].toStdString();
  EXPECT_TRUE(shown[1].startsWith(QStringLiteral("Оператор 12 \n  "))) << shown[1].toStdString();
  // Longer than the heading alone, so a description of the error follows it.
  EXPECT_GT(shown[1].size(), QStringLiteral("Оператор 12 \n  ").size());
}

TEST_F(OperatorsWindowTest, TheMenuItemsShowTheirWindows) {
  Form1->N26->trigger();
  Form1->N27->trigger();
  // The order matters: N26 opens the operators and N27 the passwords.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form12"), QStringLiteral("Form13")}));
}

using ModePasswordsWindowTest = WindowTest;

TEST_F(ModePasswordsWindowTest, ThePasswordsGoOutInOrderAndTheRegisterKeepsThem) {
  EXPECT_EQ(Form13->windowTitle(), QStringLiteral("Пароли"));
  // All four start with the default password, which is why the first click below can send without
  // any typing.
  for (QLineEdit* edit : {Form13->Edit2, Form13->Edit3, Form13->Edit4, Form13->Edit5}) {
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 6);
    EXPECT_EQ(edit->text(), QString::fromLatin1(kPassword));
  }
  ShowModal(Form13, [] {
    SaveScreenshot(Form13, QStringLiteral("Form13"));
    Form13->Button1->click();
    Form13->Edit2->setText(QStringLiteral("111111"));
    // An empty password is allowed and travels as an empty field.
    Form13->Edit3->clear();
    Form13->Edit4->setText(QStringLiteral("333"));
    Form13->Button1->click();
  });
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].cmd, 0x2B);
  EXPECT_EQ(sent[0].data, "135790;135790;135790;135790;");
  // Edit5 goes first as the authorising password, then Edit2, Edit3 and Edit4. The cleared Edit3
  // leaves two semicolons side by side, so the later field keeps its place.
  EXPECT_EQ(sent[1].data, "135790;111111;;333;");
  EXPECT_EQ(presenter_.messages(), QStringList(2, QStringLiteral("Успешно!")));
  // The third new password, from Edit4, is the administrator's; the empty one from Edit3 belongs
  // to the reports.
  EXPECT_EQ(reg_.State().settings.device.adminPassword, "333");
  EXPECT_EQ(reg_.State().settings.device.reportsPassword, "");
}

TEST_F(ModePasswordsWindowTest, AFailureShowsItsHeadingAndABadPasswordSendsNothing) {
  // Only the first click reaches the register and gets this refusal. The next two are stopped by
  // the semicolon and the tab in Edit3.
  Answer(0x2B, "0102");
  ShowModal(Form13, [] {
    Form13->Button1->click();
    Form13->Edit3->setText(QStringLiteral("12;4"));
    Form13->Button1->click();
    Form13->Edit3->setText(QStringLiteral("1\t4"));
    Form13->Button1->click();
  });
  // One request for three clicks.
  EXPECT_EQ(Requests().size(), 1u);
  const QStringList shown = presenter_.messages();
  ASSERT_EQ(shown.size(), 3);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Ошибка установки паролей: \n  ")));
  EXPECT_GT(shown[0].size(), QStringLiteral("Ошибка установки паролей: \n  ").size());
  EXPECT_TRUE(shown[1].contains(QStringLiteral("Новый пароль отчетов")));
  EXPECT_TRUE(shown[2].contains(QStringLiteral("Новый пароль отчетов")));
}

}  // namespace
}  // namespace windowtest

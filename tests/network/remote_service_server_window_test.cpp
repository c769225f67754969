// The remote-service server window against the simulator: the activation reading with its
// program-wide flag, reading, setting, the parameter file and the menu item.
#include "network_window_fixture.h"

#include <QStyle>

#include "network/remote_service_server_window.h"
#include "network/server_params_dialogs.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

// Drives Form42 through its widgets against the simulated register and checks the exact commands
// sent, the texts shown and the messages raised. Showing the window triggers a reading of its own
// (BF for the name, then D1 for the addresses) as long as RemoteServiceAutoReadDone is false.
// Tests about something else therefore set that flag to true before they show the window. Sent()
// and Messages() forget what they return, so each check covers just the steps since the previous
// one. The form outlives a showing, which lets one test show it several times and find its edits
// as they were left.
const char kName39[] = "remote-service-server.example.invalid.r";  // 39 characters

class RemoteServiceWindowTest : public NetworkWindowTest {
 protected:
  // The base call comes first because it clears the activation flags and prepares the register
  // that is then seeded. Index 1 is the server number in this window's BF requests
  // ("135790;1;..."), so the name and the true flag end up in Edit10 and CheckBox2.
  void SetUp() override {
    NetworkWindowTest::SetUp();
    WithNetwork([](sim::NetworkState& n) { n.domainNames[1] = {"rs.example", true}; });
  }
  // The action runs while the window is open, after the activation has done its reading. Code that
  // must see the activation's requests can therefore call Sent() first thing in the action.
  void WithWindow(std::function<void()> action) { ShowModal(Form42, std::move(action)); }
  // Controls at values no reading gives.
  static void SetKnownEdits() {
    // These are the seven edits that the D1 reply fills. Edit6 (password), Edit9 (result code) and
    // Edit10 (name) stay out, since the tests set or check them separately.
    for (QLineEdit* e : {Form42->Edit1, Form42->Edit2, Form42->Edit3, Form42->Edit4, Form42->Edit5, Form42->Edit7,
                         Form42->Edit8})
      e->setText(QStringLiteral("kept"));
  }
  // Must list the edits in the same order as SetKnownEdits and DefaultShown, because the tests
  // compare whole lists by position.
  static QStringList ShownEdits() {
    QStringList out;
    for (QLineEdit* e : {Form42->Edit1, Form42->Edit2, Form42->Edit3, Form42->Edit4, Form42->Edit5, Form42->Edit7,
                         Form42->Edit8})
      out.append(e->text());
    return out;
  }
  // What the register's initial settings look like once decoded. Addresses travel as eight hex
  // digits, so C0A80164 becomes 192.168.1.100. Numbers travel low byte first, so 5000 is 0x0050 =
  // 80, 1E00 is 30 and 3C00 is 60.
  static const QStringList& DefaultShown() {
    static const QStringList v{"192.168.1.100", "255.255.255.0", "192.168.1.1", "10.0.0.1", "80", "30", "60"};
    return v;
  }
};

// The checks before the first showing concern what the form has from its construction. Inside the
// window the activation has already run, and the second showing proves that the flag stops another
// reading.
TEST_F(RemoteServiceWindowTest, ActivationReadsOnceFillingEveryControlAndThenNeverAgain) {
  EXPECT_EQ(Form42->windowTitle(), QStringLiteral("Параметры сервера удаленного сервиса"));
  EXPECT_EQ(Form42->Edit6->text(), QString::fromLatin1(kPassword));
  // text() gives back the real password whatever is displayed, so the masking can only be checked
  // by asking the style for the character it draws instead.
  EXPECT_EQ(Form42->Edit6->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form42->Edit6), '*');
  EXPECT_EQ(Form42->Edit4->maxLength(), 15);
  EXPECT_EQ(Form42->Edit5->maxLength(), 5);
  EXPECT_EQ(Form42->Edit10->maxLength(), 39);
  EXPECT_FALSE(Form42->Edit1->isEnabled());
  EXPECT_FALSE(Form42->CheckBox1->isEnabled());
  WithWindow([&] {
    // BF asks for the name of server 1, where the 0 after the server number means read and the
    // name and flag fields are left without a value. D1 then asks for the addresses.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;0;;0;", "D1 135790;"));
    EXPECT_EQ(ShownEdits(), DefaultShown());
    EXPECT_EQ(Form42->Edit10->text(), QStringLiteral("rs.example"));
    EXPECT_TRUE(Form42->CheckBox2->isChecked());
    EXPECT_FALSE(Form42->CheckBox1->isChecked());
    EXPECT_EQ(Form42->Edit9->text(), QStringLiteral("0000"));
    SaveScreenshot(Form42, QStringLiteral("Form42"));
  });
  // A good reading on activation stays silent and leaves only the flag as its trace.
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_TRUE(network::RemoteServiceAutoReadDone);
  // The action is empty because only the showing matters: with the flag now true it must send
  // nothing.
  WithWindow([] {});
  EXPECT_TRUE(Sent().empty());
}

TEST_F(RemoteServiceWindowTest, ActivationReadsAgainUntilOneSucceedsAndOnceInsideItsMessages) {
  // The seventh field, 1e00, has a lower-case hex digit, which the window refuses. All the fields
  // before it are valid, and so is the one after it.
  Answer(0xD1, "0000", "1;C0A80164;FFFFFF00;C0A80101;0A000001;5000;1e00;3C00;");
  WithWindow([&] {
    // One reading although its message box came and went.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;0;;0;", "D1 135790;"));
    // Fields are taken in order up to the refused one: the leading 1 checks CheckBox1 and five
    // edits are filled. Edit7 and Edit8 stay empty, although 3C00 alone would decode to 60.
    EXPECT_TRUE(Form42->CheckBox1->isChecked());
    EXPECT_EQ(ShownEdits(), (QStringList{"192.168.1.100", "255.255.255.0", "192.168.1.1", "10.0.0.1", "80", "", ""}));
  });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
  // A reading that ended in a message doesn't count as done, so the next showing has to try again.
  EXPECT_FALSE(network::RemoteServiceAutoReadDone);
  // Takes over from the fixed reply above. The only changes are the first field and 1E00 in
  // capitals, which now decodes.
  reg_.On(0xD1, [](sim::Register& r, const sim::Request&) {
    return sim::MakeReply(r, "0;C0A80164;FFFFFF00;C0A80101;0A000001;5000;1E00;3C00;");
  });
  WithWindow([&] { EXPECT_EQ(Sent().size(), 2u); });
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(network::RemoteServiceAutoReadDone);
}

TEST_F(RemoteServiceWindowTest, ATimeOutKeepsTheEditsOnActivationAndEmptiesThemOnTheButton) {
  // With the flag set, this first showing sends nothing and serves only to fill the edits. The
  // flag is then cleared so that the second showing reads, this time from a silent register.
  network::RemoteServiceAutoReadDone = true;
  WithWindow([] { SetKnownEdits(); });
  network::RemoteServiceAutoReadDone = false;
  Silence();
  WithWindow([&] {
    // The activation leaves the old values alone when D1 gets no reply, while the same failure
    // after Button1 empties all seven edits.
    EXPECT_EQ(ShownEdits(), QStringList(7, QStringLiteral("kept")));
    // Two messages mean that the name's time-out didn't end the reading: D1 was still tried and
    // timed out by itself.
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Команда чтения DNS :\n  Таймаут устройства! Ошибка!"),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
    Form42->Button1->click();
    EXPECT_EQ(ShownEdits(), QStringList(7, QString()));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Команда чтения DNS :\n  Таймаут устройства! Ошибка!"),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
  });
  EXPECT_FALSE(network::RemoteServiceAutoReadDone);
}

// The reading goes on after a name it could not read, but ends without "Успешно!", and
// the activation reads again at the next showing.
TEST_F(RemoteServiceWindowTest, AFailedNameReadIsShownAndTheReadingGoesOn) {
  // The answer stays in force for later BF requests too, so the activation and the button below
  // both meet it.
  Answer(0xBF, "0006");
  WithWindow([&] {
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;0;;0;", "D1 135790;"));
    EXPECT_EQ(ShownEdits(), DefaultShown());
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));
    // Put in so that the emptied name and the cleared box below can only come from the button's
    // reading, not from the state the activation left.
    Form42->Edit10->setText(QStringLiteral("old"));
    Form42->CheckBox2->setChecked(true);
    Form42->Button1->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;0;;0;", "D1 135790;"));
    EXPECT_EQ(Form42->Edit10->text(), QString());
    EXPECT_FALSE(Form42->CheckBox2->isChecked());
    EXPECT_EQ(ShownEdits(), DefaultShown());
  });
  EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));
  // The addresses were read, yet the refused name alone is enough to keep the flag false.
  EXPECT_FALSE(network::RemoteServiceAutoReadDone);
}

TEST_F(RemoteServiceWindowTest, ARegisterErrorAtD1hEndsTheReadingWithItsHeading) {
  network::RemoteServiceAutoReadDone = true;
  Answer(0xD1, "0006");
  // The edits are filled first so that their emptying shows. BF succeeds here, which is why D1's
  // message is the only one, and Edit9 keeps the code of that last reply.
  WithWindow([&] {
    SetKnownEdits();
    Form42->Button1->click();
    EXPECT_EQ(ShownEdits(), QStringList(7, QString()));
    EXPECT_EQ(Form42->Edit9->text(), QStringLiteral("0006"));
  });
  EXPECT_THAT(Messages(), ElementsAre(Headed("Проверка состояния удаленного доступа :\n  ")));
}

// Works as a round trip: the values are set, wiped from the edits and read again, so what appears
// at the end must have come from the register.
TEST_F(RemoteServiceWindowTest, SetSendsTheNameThenTheAddressAndPortWhichReadBack) {
  network::RemoteServiceAutoReadDone = true;
  WithWindow([&] {
    Form42->Edit4->setText(QStringLiteral("10.0.0.1"));
    Form42->Edit5->setText(QStringLiteral("8080"));
    Form42->Edit10->setText(QString::fromLatin1(kName39));
    Form42->CheckBox2->setChecked(false);
    Form42->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre(std::string("BF 135790;1;1;") + kName39 + ";0;", "D0 135790;0A000001;901F;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    // Without this the checks after the reading would pass on the text typed above.
    for (QLineEdit* e : {Form42->Edit4, Form42->Edit5, Form42->Edit10}) e->clear();
    Form42->Button1->click();
    EXPECT_EQ(Form42->Edit4->text(), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(Form42->Edit5->text(), QStringLiteral("8080"));
    EXPECT_EQ(Form42->Edit10->text(), QString::fromLatin1(kName39));
    EXPECT_FALSE(Form42->CheckBox2->isChecked());
  });
}

TEST_F(RemoteServiceWindowTest, ABadAddressOrPortStopsAfterTheNameBeforeD0h) {
  network::RemoteServiceAutoReadDone = true;
  struct Case {
    const char* address;
    const char* port;
    const char* message;
  };
  // One case for each way to be refused: three parts instead of four, a part above 255, a leading
  // blank, a port above 65535, a negative port and an empty one. Both port numbers fit the
  // five-character limit of Edit5, so setText doesn't shorten them.
  const Case cases[] = {{"1.2.3", "80", kBadAddress},
                        {"256.1.1.1", "80", kBadAddress},
                        {" 1.2.3.4", "80", kBadAddress},
                        {"1.2.3.4", "70000", kBadPort},
                        {"1.2.3.4", "-1", kBadPort},
                        {"1.2.3.4", "", kBadPort}};
  WithWindow([&] {
    Form42->CheckBox2->setChecked(true);
    Form42->Edit10->setText(QStringLiteral("n"));
    for (const Case& c : cases) {
      Form42->Edit4->setText(QString::fromLatin1(c.address));
      Form42->Edit5->setText(QString::fromLatin1(c.port));
      Form42->Button2->click();
      // The name has already gone out when the address and port are checked, so a refused value
      // still leaves the new name set. Only D0 is held back.
      EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;1;n;1;")) << c.address << ' ' << c.port;
      EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(c.message))) << c.address << ' ' << c.port;
    }
  });
  WithNetwork([](sim::NetworkState& n) { EXPECT_EQ(n.remoteAddress, "0A000001"); });
}

TEST_F(RemoteServiceWindowTest, FailedNameSetAndTimeOutsShowTheirMessagesInOrder) {
  network::RemoteServiceAutoReadDone = true;
  WithWindow([&] {
    Form42->Edit4->setText(QStringLiteral("1.2.3.4"));
    Form42->Edit5->setText(QStringLiteral("80"));
    // The address is set after a refused name all the same, but that is no success.
    Answer(0xBF, "0006");
    Form42->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;1;1;;0;", "D0 135790;01020304;5000;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  ")));
    // Edit9 shows the code of the last reply, D0's 0000, and no longer the 0006 that BF returned.
    EXPECT_EQ(Form42->Edit9->text(), QStringLiteral("0000"));
    Silence();
    Form42->Button2->click();
    // When setting, a name that times out gives two messages, the general one and then the one
    // with the heading. D0 is tried all the same and adds the third.
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Ошибка выполнения команды. Таймаут"),
                                        QStringLiteral("Команда установки DNS :\n  Таймаут устройства! Ошибка!"),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
  });
}

TEST_F(RemoteServiceWindowTest, UnsafeCharactersInTheNameOrPasswordSendNothing) {
  network::RemoteServiceAutoReadDone = true;
  WithWindow([&] {
    Form42->Edit4->setText(QStringLiteral("1.2.3.4"));
    Form42->Edit5->setText(QStringLiteral("80"));
    // A semicolon ends a field in the request, so one inside the name would shift the fields after
    // it. The tab is refused in the same way. Neither BF nor D0 goes out, although the address and
    // port are good.
    for (const char* name : {"a;b", "a\tb"}) {
      Form42->Edit10->setText(QString::fromLatin1(name));
      Form42->Button2->click();
      EXPECT_TRUE(Sent().empty()) << name;
      const QStringList shown = Messages();
      // Guards the shown[0] below. Inside a lambda a failed ASSERT leaves only the lambda, so the
      // window still closes normally.
      ASSERT_EQ(shown.size(), 1);
      EXPECT_TRUE(shown[0].contains(QStringLiteral("DNS имя сервера удаленного доступа"))) << shown[0].toStdString();
    }
    Form42->Edit10->setText(QStringLiteral("ok"));
    // The password begins every request, so the same check stops both the reading and the setting,
    // with one message each.
    Form42->Edit6->setText(QStringLiteral("1;2"));
    Form42->Button1->click();
    Form42->Button2->click();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Messages().size(), 2);
  });
}

TEST_F(RemoteServiceWindowTest, SaveThenLoadGivesBackEveryValue) {
  network::RemoteServiceAutoReadDone = true;
  WithWindow([&] {
    // The box is disabled for the user, but code can still change it, which is also how a reading
    // or a loaded file does it.
    Form42->CheckBox1->setChecked(true);
    // The zeros in front must survive: the file stores the text of the edit, not a decoded
    // address. With 15 characters it also fills Edit4 to its limit.
    Form42->Edit4->setText(QStringLiteral("192.168.000.001"));
    Form42->Edit5->setText(QStringLiteral("8080"));
    Form42->Edit10->setText(QString::fromUtf8("сервер-удаленного-сервиса.пример.рф.abc"));  // 39
    Form42->CheckBox2->setChecked(true);
    presenter_.clear();
    // Given without a suffix, so the file must appear as remote.TX2, with the default suffix in
    // capitals.
    presenter_.answerFile(File("remote"));
    Form42->Button5->click();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].kind, ui::Shown::SaveFile);
    EXPECT_EQ(presenter_.shown[0].text, QStringLiteral("Запись параметров сервера удаленного доступа в файл"));
    EXPECT_EQ(presenter_.shown[0].caption, QStringLiteral("Text files (*.tx2 *.TX2);;All files (*)"));
    presenter_.clear();
    // The layout is CheckBox1, address, port, name, CheckBox2, one value a line with CR LF after
    // each, the last included. The Cyrillic name is stored in Windows-1251.
    EXPECT_EQ(ReadFile(File("remote.TX2")),
              "1\r\n192.168.000.001\r\n8080\r\n" + Cp1251("сервер-удаленного-сервиса.пример.рф.abc") + "\r\n1\r\n");
    // Overwritten without a question.
    Form42->CheckBox1->setChecked(false);
    presenter_.answerFile(File("remote.TX2"));
    Form42->Button5->click();
    EXPECT_TRUE(ReadFile(File("remote.TX2")).startsWith("0\r\n"));
    for (QLineEdit* e : {Form42->Edit4, Form42->Edit5, Form42->Edit10}) e->clear();
    // Both boxes are set to the opposite of what the file holds (0 first, 1 last), so the load has
    // to change them.
    Form42->CheckBox1->setChecked(true);
    Form42->CheckBox2->setChecked(false);
    presenter_.answerFile(File("remote.TX2"));
    Form42->Button4->click();
    // The second save left its own entry in the list, so the load dialog is the last one rather
    // than the first.
    EXPECT_EQ(presenter_.shown.back().text, QStringLiteral("Чтение параметров сервера удаленного доступа из файла"));
    EXPECT_FALSE(Form42->CheckBox1->isChecked());
    EXPECT_EQ(Form42->Edit4->text(), QStringLiteral("192.168.000.001"));
    EXPECT_EQ(Form42->Edit5->text(), QStringLiteral("8080"));
    EXPECT_EQ(Form42->Edit10->text(), QString::fromUtf8("сервер-удаленного-сервиса.пример.рф.abc"));
    EXPECT_TRUE(Form42->CheckBox2->isChecked());
  });
  EXPECT_TRUE(presenter_.messages().isEmpty());
  // Saving and loading work on the controls alone and never talk to the register.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(RemoteServiceWindowTest, LoadStopsAtAShortFileOrAnOverlongNameAndKeepsTheRest) {
  network::RemoteServiceAutoReadDone = true;
  // Only the flag and the address, with bare LF endings. The load takes those two, keeps the port,
  // name and second flag, and treats the early end as no error.
  WriteFile(File("two.tx2"), "0\n10.1.1.1\n");
  // The fourth line has 40 characters, one more than Edit10 takes. The three lines before it are
  // applied, while the name and the 0 after it are not.
  WriteFile(File("long.tx2"), "1\r\n10.2.2.2\r\n81\r\n" + QByteArray(40, 'x') + "\r\n0\r\n");
  WithWindow([&] {
    Form42->CheckBox1->setChecked(true);
    Form42->Edit5->setText(QStringLiteral("99"));
    Form42->Edit10->setText(QStringLiteral("name"));
    Form42->CheckBox2->setChecked(true);
    presenter_.answerFile(File("two.tx2"));
    Form42->Button4->click();
    EXPECT_FALSE(Form42->CheckBox1->isChecked());
    EXPECT_EQ(Form42->Edit4->text(), QStringLiteral("10.1.1.1"));
    EXPECT_EQ(Form42->Edit5->text(), QStringLiteral("99"));
    EXPECT_TRUE(Messages().isEmpty());
    presenter_.answerFile(File("long.tx2"));
    Form42->Button4->click();
    EXPECT_TRUE(Form42->CheckBox1->isChecked());
    EXPECT_EQ(Form42->Edit4->text(), QStringLiteral("10.2.2.2"));
    EXPECT_EQ(Form42->Edit5->text(), QStringLiteral("81"));
    EXPECT_EQ(Form42->Edit10->text(), QStringLiteral("name"));
    EXPECT_TRUE(Form42->CheckBox2->isChecked());
    // The message counts lines from 1 and names the limit of the edit concerned.
    EXPECT_THAT(Messages(), ElementsAre(network::LineTooLongMessage(4, 39)));
    // Each answerFile serves one dialog and both have been used up, so the load and the save each
    // find no file chosen.
    Form42->Button4->click();
    Form42->Button5->click();
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Файл не выбран. Ошибка."),
                                        QStringLiteral("Файл не выбран. Ошибка.")));
  });
}

TEST_F(RemoteServiceWindowTest, MenuItemShowsTheWindow) {
  // Keeps the activation from sending anything, as only the opening through the menu is of
  // interest here.
  network::RemoteServiceAutoReadDone = true;
  Form1->N33->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form42")});
}

}  // namespace
}  // namespace windowtest

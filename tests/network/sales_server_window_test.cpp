// The Ethernet sales server window against the simulator: reading (BFh server 5, 96h
// network 5), setting with the period as read (BFh, 95h), the file and the menu item.
#include "network_window_fixture.h"

#include "network/sales_server_window.h"
#include "network/server_params_dialogs.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

// Checks how Form65 reads and sets server 5 with the BF, 96 and 95 commands, and how it loads and
// saves the values as a file. Unlike the remote-service window it sends nothing when shown, so a
// test starts with no requests. One value, the period in Edit7, can only come from a reading. A
// set is therefore refused until a 96 reply has delivered the period, which then goes back
// unchanged in 95. The file doesn't carry the period, so loading one never alters it.
class SalesWindowTest : public NetworkWindowTest {
 protected:
  // Index 5 is the server number used in the requests. The port is held low byte first (901F is
  // 0x1F90 = 8080), while the period is plain decimal text.
  void SetUp() override {
    NetworkWindowTest::SetUp();
    WithNetwork([](sim::NetworkState& n) {
      n.domainNames[5] = {"sales.example", false};
      n.serverAddresses[5] = {"C0A80001", "901F", "60"};
    });
  }
  void WithWindow(std::function<void()> action) { ShowModal(Form65, std::move(action)); }
  // The address, port and period, the three values that the 96 reply fills. The name and its box
  // come from BF and are checked apart.
  static QStringList Values() {
    return {Form65->Edit4->text(), Form65->Edit5->text(), Form65->Edit7->text()};
  }
};

TEST_F(SalesWindowTest, ASetBeforeAnyGoodReadIsRefusedAndSendsNothing) {
  EXPECT_EQ(Form65->windowTitle(), QStringLiteral("Параметры сервера Ethernet продаж"));
  // The user can't type a period, which is why a set depends on an earlier reading.
  EXPECT_TRUE(Form65->Edit7->isReadOnly());
  WithWindow([&] {
    EXPECT_TRUE(Sent().empty());
    SaveScreenshot(Form65, QStringLiteral("Form65"));
    Form65->Edit4->setText(QStringLiteral("1.2.3.4"));
    Form65->Edit5->setText(QStringLiteral("80"));
    Form65->Button2->click();
    // The missing period is noticed before the name is sent, so not even BF goes out. A bad port,
    // by contrast, is noticed only after the name.
    EXPECT_TRUE(Sent().empty());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Периодичность связи не прочитана"))) << shown[0].toStdString();
  });
}

TEST_F(SalesWindowTest, ReadThenSetSendsThePeriodAsReadUnderNetworkFive) {
  WithWindow([&] {
    Form65->Button1->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;5;0;;0;", "96 135790;5;"));
    EXPECT_EQ(Values(), (QStringList{"192.168.0.1", "8080", "60"}));
    EXPECT_EQ(Form65->Edit10->text(), QStringLiteral("sales.example"));
    EXPECT_FALSE(Form65->CheckBox2->isChecked());
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    // A file loaded in between leaves the period alone.
    WriteFile(File("s.tx2"), "10.0.0.7\r\n81\r\nother\r\n1\r\n");
    presenter_.answerFile(File("s.tx2"));
    Form65->Button4->click();
    EXPECT_EQ(Values(), (QStringList{"10.0.0.7", "81", "60"}));
    Form65->Button2->click();
    // The new values come from the file and the 60 from the earlier reading. Port 81 is 0x51 and
    // travels as 5100.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;5;1;other;1;", "95 135790;5;0A000007;5100;60;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
  });
  // Looks at the register's own state, to show that both commands were carried out and not merely
  // sent.
  WithNetwork([](sim::NetworkState& n) {
    EXPECT_EQ(n.serverAddresses[5].address, "0A000007");
    EXPECT_EQ(n.domainNames[5].name, "other");
  });
}

TEST_F(SalesWindowTest, FailedNameReadStillReadsTheAddressAndErrorsHaveTheirHeadings) {
  WithWindow([&] {
    Answer(0xBF, "0006");
    Form65->Button1->click();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Form65->Edit10->text(), QString());
    // The failed name doesn't spoil the period, so the set that follows is allowed.
    EXPECT_EQ(Values(), (QStringList{"192.168.0.1", "8080", "60"}));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));  // and no "Успешно!"
    // The address is set after a refused name all the same, but that is no success.
    Form65->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;5;1;;0;", "95 135790;5;C0A80001;901F;60;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  ")));
    // One above the highest port, 65535. As the next check shows, the name still goes out before
    // the port is refused.
    Form65->Edit5->setText(QStringLiteral("65536"));
    Form65->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;5;1;;0;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  "), QString::fromUtf8(kBadPort)));
    Form65->Edit5->setText(QStringLiteral("80"));
    // Replaces the failing name answer, so that the only error left is the one from 95.
    Answer(0xBF, "0000");
    Answer(0x95, "0006");
    Form65->Button2->click();
    EXPECT_THAT(Messages(), ElementsAre(Headed("Ошибка выполнения команды установки параметров сервера:\n  ")));
    Answer(0x96, "0006");
    Form65->Button1->click();
    // A refused 96 leaves no old values in the edits, the period included.
    EXPECT_EQ(Values(), (QStringList{"", "", ""}));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Проверка состояния сервера Ethernet продаж:\n  ")));
  });
}

TEST_F(SalesWindowTest, SaveThenLoadGivesBackFourValuesAndAFiveLineFileIsReadByPosition) {
  WithWindow([&] {
    Form65->Edit4->setText(QStringLiteral("10.0.0.9"));
    Form65->Edit5->setText(QStringLiteral("8080"));
    Form65->Edit10->setText(QStringLiteral("s.example"));
    Form65->CheckBox2->setChecked(true);
    presenter_.clear();
    presenter_.answerFile(File("sales.tx2"));
    Form65->Button5->click();
    EXPECT_EQ(presenter_.shown.at(0).text, QStringLiteral("Запись параметров сервера удаленного доступа в файл"));
    EXPECT_EQ(presenter_.shown.at(0).caption, QStringLiteral("Text files (*.tx2 *.TX2);;All files (*)"));
    // No reading came before, so Edit7 is empty, and a missing period doesn't prevent saving. The
    // file has four lines, without a period.
    EXPECT_EQ(ReadFile(File("sales.tx2")), "10.0.0.9\r\n8080\r\ns.example\r\n1\r\n");
    for (QLineEdit* e : {Form65->Edit4, Form65->Edit5, Form65->Edit10}) e->clear();
    Form65->CheckBox2->setChecked(false);
    presenter_.answerFile(File("sales.tx2"));
    Form65->Button4->click();
    EXPECT_EQ(Values(), (QStringList{"10.0.0.9", "8080", ""}));
    EXPECT_EQ(Form65->Edit10->text(), QStringLiteral("s.example"));
    EXPECT_TRUE(Form65->CheckBox2->isChecked());
    // A remote-service file: its DHCP flag, address, port and name land by position.
    WriteFile(File("remote.tx2"), "1\r\n1.2.3\r\n80\r\n0\r\n1\r\n");
    presenter_.answerFile(File("remote.tx2"));
    Form65->Button4->click();
    EXPECT_EQ(Values(), (QStringList{"1", "1.2.3", ""}));
    EXPECT_EQ(Form65->Edit10->text(), QStringLiteral("80"));
    EXPECT_FALSE(Form65->CheckBox2->isChecked());
    EXPECT_TRUE(presenter_.messages().isEmpty());
    // Its usual address line is too long for the port edit: the reading stops there.
    WriteFile(File("remote.tx2"), "0\r\n10.0.0.1\r\n80\r\n0\r\n1\r\n");
    presenter_.answerFile(File("remote.tx2"));
    Form65->Button4->click();
    EXPECT_EQ(Values(), (QStringList{"0", "1.2.3", ""}));
    EXPECT_THAT(Messages(), ElementsAre(network::LineTooLongMessage(2, 5)));
    // A DNS line of 40 characters is refused; the lines before it are taken.
    WriteFile(File("long.tx2"), "10.0.0.2\r\n82\r\n" + QByteArray(40, 'd') + "\r\n1\r\n");
    presenter_.answerFile(File("long.tx2"));
    Form65->Button4->click();
    EXPECT_EQ(Values(), (QStringList{"10.0.0.2", "82", ""}));
    EXPECT_EQ(Form65->Edit10->text(), QStringLiteral("80"));
    EXPECT_FALSE(Form65->CheckBox2->isChecked());
    EXPECT_THAT(Messages(), ElementsAre(network::LineTooLongMessage(3, 39)));
  });
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SalesWindowTest, MenuItemShowsTheWindow) {
  // No flag needs setting first, since showing this window reads nothing.
  Form1->N39->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form65")});
}

}  // namespace
}  // namespace windowtest

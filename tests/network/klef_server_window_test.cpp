// The KLEF storage server window against the simulator: the network number at each
// showing, reading (BFh server 2, 96h network 1), setting (BFh, 95h), the file and the menu.
#include "network_window_fixture.h"

#include "network/klef_server_window.h"
#include "network/server_params_dialogs.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

// Gives the simulator a name for server 2 and an address for network 1, the two entries the window
// reads. The base SetUp has to run first, since the entries go into the state it prepares.
class KlefWindowTest : public NetworkWindowTest {
 protected:
  void SetUp() override {
    NetworkWindowTest::SetUp();
    WithNetwork([](sim::NetworkState& n) {
      n.domainNames[2] = {"klef.example", true};
      // Address, port and period as the commands carry them: the port is hexadecimal with its low
      // byte first, so "5000" is 0x0050, shown as 80, while the period stays decimal.
      n.serverAddresses[1] = {"C0A80001", "5000", "60"};
    });
  }
  void WithWindow(std::function<void()> action) { ShowModal(Form59, std::move(action)); }
  // Address, port and period in the order of the reply's fields, which is not the order of the
  // edits' numbers.
  static QStringList Values() {
    return {Form59->Edit4->text(), Form59->Edit5->text(), Form59->Edit1->text()};
  }
};

TEST_F(KlefWindowTest, EveryShowingStartsWithNetworkNumberOne) {
  EXPECT_EQ(Form59->windowTitle(), QStringLiteral("Параметры сервера хранения КЛЕФ"));
  EXPECT_EQ(Form59->Edit2->maxLength(), 5);
  // The second showing is the one that matters: it finds the "7" typed during the first replaced
  // by "1", whereas the address typed beside it survives both showings. Showing the window sends
  // nothing by itself.
  for (int showing = 0; showing < 2; ++showing) {
    WithWindow([&] {
      EXPECT_EQ(Form59->Edit2->text(), QStringLiteral("1"));
      if (showing == 0) SaveScreenshot(Form59, QStringLiteral("Form59"));
      Form59->Edit2->setText(QStringLiteral("7"));
      Form59->Edit4->setText(QStringLiteral("kept"));
    });
  }
  EXPECT_EQ(Form59->Edit4->text(), QStringLiteral("kept"));
  EXPECT_TRUE(Requests().empty());
}

TEST_F(KlefWindowTest, ReadAlwaysAsksNetworkOneAndFillsAddressPortAndPeriod) {
  WithWindow([&] {
    // The typed 7 must not reach the 96h request below, which carries 1 whatever Edit2 holds. The
    // name is asked for before the address.
    Form59->Edit2->setText(QStringLiteral("7"));
    Form59->Button1->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;0;;0;", "96 135790;1;"));
    EXPECT_EQ(Values(), (QStringList{"192.168.0.1", "80", "60"}));
    EXPECT_EQ(Form59->Edit10->text(), QStringLiteral("klef.example"));
    EXPECT_TRUE(Form59->CheckBox2->isChecked());
  });
  EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
}

// A refused name neither stops the read nor the set, but neither then ends in success.
TEST_F(KlefWindowTest, ARefusedNameGoesOnWithoutSuccess) {
  // This answer stays in force for both clicks below, so the name is refused once on reading and
  // once on setting, each time under its own heading.
  Answer(0xBF, "0006");
  WithWindow([&] {
    Form59->Button1->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;0;;0;", "96 135790;1;"));
    EXPECT_EQ(Values(), (QStringList{"192.168.0.1", "80", "60"}));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));
    Form59->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;1;;0;", "95 135790;1;C0A80001;5000;60;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  ")));
    // The code shown belongs to the last command, 95h, and not to the refused BFh before it.
    EXPECT_EQ(Form59->Edit9->text(), QStringLiteral("0000"));
  });
}

TEST_F(KlefWindowTest, BadFieldsErrorsAndTimeOutsOfTheRead) {
  WithWindow([&] {
    // Lower-case hexadecimal is refused, so decoding stops at the address. The port and period
    // after it are good but stay empty, and "old" is gone because the fields are emptied before
    // they are filled.
    Answer(0x96, "0000", "c0a80001;5000;60;");
    Form59->Edit1->setText(QStringLiteral("old"));
    Form59->Button1->click();
    EXPECT_EQ(Values(), (QStringList{"", "", ""}));
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
    // Now the port is the bad field, being shorter than four digits: the address before it is
    // already shown and the period after it is not reached.
    Answer(0x96, "0000", "C0A80001;5;60;");
    Form59->Button1->click();
    EXPECT_EQ(Values(), (QStringList{"192.168.0.1", "", ""}));
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
    Answer(0x96, "0006");
    Answer(0xBF, "0006");
    Form59->Button1->click();
    EXPECT_EQ(Values(), (QStringList{"", "", ""}));
    EXPECT_EQ(Form59->Edit10->text(), QString());
    EXPECT_FALSE(Form59->CheckBox2->isChecked());
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  "),
                                        Headed("Проверка состояния сервера хранения КЛЭФ:\n  ")));
    Form59->Edit4->setText(QStringLiteral("kept"));
    // With no reply at all the fields keep their contents, unlike an error code, which empties
    // them. The silent BFh does not end the read, so each command reports its own time-out.
    Silence();
    Form59->Button1->click();
    EXPECT_EQ(Form59->Edit4->text(), QStringLiteral("kept"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Команда чтения DNS :\n  Таймаут устройства! Ошибка!"),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
  });
}

TEST_F(KlefWindowTest, SetSendsTheNetworkNumberAndPeriodAsTypedWhichReadBack) {
  WithWindow([&] {
    // The number has to be 1 here, because the read further down asks for network 1 and could not
    // find values stored under another number.
    Form59->Edit2->setText(QStringLiteral("1"));
    Form59->Edit4->setText(QStringLiteral("10.0.0.9"));
    Form59->Edit5->setText(QStringLiteral("65535"));
    Form59->Edit1->setText(QStringLiteral("2000"));
    Form59->Edit10->setText(QStringLiteral("new.klef"));
    Form59->CheckBox2->setChecked(false);
    Form59->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;1;new.klef;0;", "95 135790;1;0A000009;FFFF;2000;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    // Empties the edits and flips the box, so that the values checked after the read can only have
    // come from the simulator.
    for (QLineEdit* e : {Form59->Edit4, Form59->Edit5, Form59->Edit1, Form59->Edit10}) e->clear();
    Form59->CheckBox2->setChecked(true);
    Form59->Button1->click();
    EXPECT_EQ(Values(), (QStringList{"10.0.0.9", "65535", "2000"}));
    EXPECT_EQ(Form59->Edit10->text(), QStringLiteral("new.klef"));
    EXPECT_FALSE(Form59->CheckBox2->isChecked());
    // Both helpers hand over what has gathered since their last call; calling them here keeps the
    // read's traffic and message out of the next check.
    Sent();
    Messages();
    Form59->Edit2->setText(QStringLiteral("7"));
    Form59->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;1;new.klef;0;", "95 135790;7;0A000009;FFFF;2000;"));
  });
}

// The name command goes out before the address and port are converted, so a bad address or port
// still leaves one BFh sent. A ';' in a text field is caught earlier, before anything is sent,
// because it separates the fields of a command and would shift those after it.
TEST_F(KlefWindowTest, BadValuesStopBefore95hAndUnsafeOnesSendNothing) {
  WithWindow([&] {
    Form59->Edit4->setText(QStringLiteral("192.168.0.300"));
    Form59->Edit5->setText(QStringLiteral("80"));
    Form59->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;1;;0;"));
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadAddress)));
    Form59->Edit4->setText(QStringLiteral("1.2.3.4"));
    Form59->Edit5->setText(QStringLiteral("65536"));
    Form59->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;2;1;;0;"));
    EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadPort)));
    Form59->Edit5->setText(QStringLiteral("80"));
    struct Case {
      QLineEdit* edit;
      const char* field;
    };
    for (const Case& c : {Case{Form59->Edit2, "Сетевой номер"}, Case{Form59->Edit1, "Периодичность связи (сек.)"},
                          Case{Form59->Edit10, "DNS имя сервера для хранения КЛЕФ"}}) {
      const QString before = c.edit->text();
      c.edit->setText(QStringLiteral("1;2"));
      Form59->Button2->click();
      EXPECT_TRUE(Sent().empty()) << c.field;
      const QStringList shown = Messages();
      ASSERT_EQ(shown.size(), 1);
      EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.field))) << shown[0].toStdString();
      // Puts the good value back, so that each pass has a single bad field and the message can
      // name just that one.
      c.edit->setText(before);
    }
    Answer(0x95, "0006");
    Form59->Button2->click();
    EXPECT_THAT(Messages(), ElementsAre(Headed("Проверка состояния регистратора:\n  ")));
  });
}

TEST_F(KlefWindowTest, SaveThenLoadGivesBackAllSixValues) {
  // The Cyrillic letter takes one byte in code page 1251, so the file's name line is 39 bytes
  // long, with no UTF-8 pairs.
  const QString name39(39, u'к');
  WithWindow([&] {
    Form59->Edit2->setText(QStringLiteral("7"));
    Form59->Edit4->setText(QStringLiteral("10.0.0.9"));
    Form59->Edit5->setText(QStringLiteral("8080"));
    Form59->Edit1->setText(QStringLiteral("60"));
    Form59->Edit10->setText(name39);
    Form59->CheckBox2->setChecked(true);
    presenter_.clear();
    // The chosen name has no extension, and the window adds ".TX3" to it, as the file read back
    // below shows.
    presenter_.answerFile(File("klef"));
    Form59->Button5->click();
    EXPECT_EQ(presenter_.shown.at(0).text, QStringLiteral("Запись параметров сервера хранения КЛЕФ в файл"));
    EXPECT_EQ(presenter_.shown.at(0).caption, QStringLiteral("Text files (*.tx3 *.TX3);;All files (*)"));
    EXPECT_EQ(ReadFile(File("klef.TX3")), "7\r\n10.0.0.9\r\n8080\r\n60\r\n" + Cp1251("к").repeated(39) + "\r\n1\r\n");
    for (QLineEdit* e : {Form59->Edit2, Form59->Edit4, Form59->Edit5, Form59->Edit1, Form59->Edit10}) e->clear();
    Form59->CheckBox2->setChecked(false);
    presenter_.answerFile(File("klef.TX3"));
    Form59->Button4->click();
    EXPECT_EQ(presenter_.shown.back().text, QStringLiteral("Чтение параметров сервера хранения КЛЕФ из файла"));
    EXPECT_EQ(Form59->Edit2->text(), QStringLiteral("7"));
    EXPECT_EQ(Values(), (QStringList{"10.0.0.9", "8080", "60"}));
    EXPECT_EQ(Form59->Edit10->text(), name39);
    EXPECT_TRUE(Form59->CheckBox2->isChecked());
    EXPECT_TRUE(presenter_.messages().isEmpty());
    // The sixth line stands for the box. The box is still checked from the load before, so finding
    // it clear shows that "abc" was read as unchecked and did not just leave it alone.
    WriteFile(File("abc.tx3"), "1\r\n1.1.1.1\r\n1\r\n1\r\nn\r\nabc\r\n");
    presenter_.answerFile(File("abc.tx3"));
    Form59->Button4->click();
    EXPECT_FALSE(Form59->CheckBox2->isChecked());
  });
  EXPECT_TRUE(Requests().empty());
}

TEST_F(KlefWindowTest, MenuItemShowsTheWindow) {
  Form1->N37->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form59")});
}

}  // namespace
}  // namespace windowtest

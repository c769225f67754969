// The acquirer server window against the simulator: first activation, reading (BFh,
// FAh), setting (BFh, FBh), the printout, the parameter file and the menu item.
#include "network_window_fixture.h"

#include "network/acquirer_server_window.h"
#include "network/server_params_dialogs.h"

namespace windowtest {
namespace {

using ::testing::ElementsAre;

// Form49 holds seven network edits, which these helpers treat as one list: address, mask, gateway,
// acquirer address, port, period and retry. The tests fill the edits or the simulated register,
// click a button inside WithWindow, then compare the requests sent, the messages shown and the
// edits. Sent() and Messages() give what has come since their last call, so the order of the
// checks matters.
class AcquirerWindowTest : public NetworkWindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form49, std::move(action)); }

  // The register's settings of the example: DHCP off, 192.168.1.10, 255.255.255.0,
  // 192.168.1.1, acquirer 10.0.0.5, port 8080, period 30, retry 60.
  void SetExample() {
    WithNetwork([](sim::NetworkState& n) {
      n.dhcp = "0";
      n.address = "C0A8010A";
      n.mask = "FFFFFF00";
      n.gateway = "C0A80101";
      n.acquirerAddress = "0A000005";
      n.acquirerPort = "901F";
      n.period = "1E00";
      n.retry = "3C00";
      n.domainNames[0] = {"acq.example", true};
    });
  }
  // Edit6 is left out, so from index 5 on the list and the edit names part: index 5 is Edit7 and
  // index 6 is Edit8.
  static QStringList NetworkEdits() {
    QStringList out;
    for (QLineEdit* e : {Form49->Edit1, Form49->Edit2, Form49->Edit3, Form49->Edit4, Form49->Edit5, Form49->Edit7,
                         Form49->Edit8})
      out.append(e->text());
    return out;
  }
  // Takes the values in the order of NetworkEdits and reads exactly seven, so a shorter list must
  // not be passed.
  static void SetNetworkEdits(const QStringList& values) {
    QLineEdit* const edits[] = {Form49->Edit1, Form49->Edit2, Form49->Edit3, Form49->Edit4,
                                Form49->Edit5, Form49->Edit7, Form49->Edit8};
    for (int i = 0; i < 7; ++i) edits[i]->setText(values[i]);
  }
  // The values of SetExample as the edits show them; the two must be changed together.
  static const QStringList& Example() {
    static const QStringList v{"192.168.1.10", "255.255.255.0", "192.168.1.1", "10.0.0.5", "8080", "30", "60"};
    return v;
  }
};

TEST_F(AcquirerWindowTest, FirstActivationGivesTheStartValuesAndLaterOnesKeepWhatWasTyped) {
  EXPECT_EQ(Form49->windowTitle(), QStringLiteral("Параметры связи с сервером эквайера"));
  EXPECT_EQ(Form49->Edit6->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form49->Edit9->maxLength(), 39);
  // Values typed before the first showing must give way to the start values, which is why the
  // edits and the box are altered here.
  Form49->Edit1->setText(QStringLiteral("x"));
  Form49->Edit2->setText(QStringLiteral("x"));
  Form49->CheckBox1->setChecked(true);
  WithWindow([&] {
    EXPECT_FALSE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(NetworkEdits(), (QStringList{"0.0.0.0", "", "", "", "", "", ""}));
    SaveScreenshot(Form49, QStringLiteral("Form49"));
    SetNetworkEdits(Example());
  });
  // The second showing keeps the example typed during the first, so the start values are set just
  // once.
  WithWindow([&] { EXPECT_EQ(NetworkEdits(), Example()); });
  // Opening the window sends nothing to the register; only the buttons do.
  EXPECT_TRUE(Requests().empty());
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(AcquirerWindowTest, ReadFillsTheNameAndTheNetworkSettings) {
  SetExample();
  WithWindow([&] {
    // Ticked beforehand, so the DHCP field "0" has to clear it.
    Form49->CheckBox1->setChecked(true);
    Form49->Button1->click();
    // The name is read with the same command that sets it: the third parameter is 0 here and 1
    // when setting, and the name is left empty.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;0;0;;0;", "FA 135790;"));
    EXPECT_FALSE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(NetworkEdits(), Example());
    EXPECT_EQ(Form49->Edit9->text(), QStringLiteral("acq.example"));
    EXPECT_TRUE(Form49->CheckBox2->isChecked());
    // Edit10 shows the result code of the last command.
    EXPECT_EQ(Form49->Edit10->text(), QStringLiteral("0000"));
  });
  // The two commands together give a single success message.
  EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
}

TEST_F(AcquirerWindowTest, DhcpFieldIsOffOnlyForExactlyZero) {
  WithWindow([&] {
    // The comparison is with the exact text "0", so "00" and an empty field count as DHCP on.
    for (const char* field : {"0", "1", "00", ""}) {
      Answer(0xFA, "0000", std::string(field) + ";C0A8010A;FFFFFF00;C0A80101;0A000005;901F;1E00;3C00;");
      Form49->Button1->click();
      EXPECT_EQ(Form49->CheckBox1->isChecked(), std::string(field) != "0") << field;
    }
  });
}

TEST_F(AcquirerWindowTest, ABadFieldStopsTheReadingAfterTheEditsBeforeIt) {
  // The gateway is spelled in lower case, and that alone makes the field bad: hex digits are
  // accepted in upper case only.
  Answer(0xFA, "0000", "0;C0A8010A;FFFFFF00;c0a80101;0A000005;901F;1E00;3C00;");
  WithWindow([&] {
    // The filler shows that the edits are emptied before they are filled. Otherwise "kept" would
    // remain from the gateway on, where the reading stops.
    SetNetworkEdits(QStringList(7, QStringLiteral("kept")));
    Form49->Button1->click();
    EXPECT_EQ(NetworkEdits(), (QStringList{"192.168.1.10", "255.255.255.0", "", "", "", "", ""}));
  });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
  // A reply with fewer fields than read stops at the first missing one.
  Answer(0xFA, "0000", "0;C0A8010A;");
  WithWindow([&] {
    Form49->Button1->click();
    EXPECT_EQ(NetworkEdits(), (QStringList{"192.168.1.10", "", "", "", "", "", ""}));
  });
  EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(kBadField)));
}

TEST_F(AcquirerWindowTest, FailedNameReadGoesOnAndAFaTimeOutEmptiesTheNetworkEdits) {
  SetExample();
  // Only the name command is refused. FAh is still sent and fills the network edits, while the
  // name and its box are cleared.
  Answer(0xBF, "0006");
  WithWindow([&] {
    Form49->Edit9->setText(QStringLiteral("old"));
    Form49->Button1->click();
    EXPECT_EQ(Form49->Edit9->text(), QString());
    EXPECT_FALSE(Form49->CheckBox2->isChecked());
    EXPECT_EQ(NetworkEdits(), Example());
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда чтения DNS :\n  ")));  // and no "Успешно!"
    // The network is set after a refused name all the same, but that is no success.
    Sent();
    // The refusal of BFh still stands, so the name fails again, and FBh goes out all the same as
    // the second request.
    Form49->Button2->click();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  ")));
    // Now both commands are refused. The edits are emptied, but the DHCP box keeps its tick, since
    // no field arrived to decide it.
    Answer(0xFA, "0006");
    Form49->CheckBox1->setChecked(true);
    Form49->Button1->click();
    EXPECT_EQ(NetworkEdits(), QStringList(7, QString()));
    EXPECT_TRUE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(Form49->Edit10->text(), QStringLiteral("0006"));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[1].startsWith(QStringLiteral("Команда"))) << "the FAh reason stands alone";
    SetNetworkEdits(Example());
    // With no answer at all both commands time out. The name command puts its heading before the
    // reason, while FAh has a fixed text of its own.
    Silence();
    Form49->Button1->click();
    EXPECT_EQ(NetworkEdits(), QStringList(7, QString()));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Команда чтения DNS :\n  Таймаут устройства! Ошибка!"),
                                        QStringLiteral("Ошибка выполнения команды. Таймаут")));
  });
}

TEST_F(AcquirerWindowTest, SetSendsTheNameThenAllNineParametersWhichReadBack) {
  WithWindow([&] {
    SetNetworkEdits(Example());
    Form49->CheckBox1->setChecked(false);
    Form49->Edit9->setText(QStringLiteral("acq.example"));
    Form49->CheckBox2->setChecked(true);
    Form49->Button2->click();
    // The name goes first, then the network settings in the order of the edits, with the DHCP flag
    // ahead of them.
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;0;1;acq.example;1;",
                                    "FB 135790;0;C0A8010A;FFFFFF00;C0A80101;0A000005;901F;1E00;3C00;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Success!")));
    // DHCP on still sends every parameter; a period above the hint's 1440 is sent.
    Form49->CheckBox1->setChecked(true);
    // 2000 is 7D0h, sent low byte first as D007.
    Form49->Edit7->setText(QStringLiteral("2000"));
    Form49->Button2->click();
    EXPECT_THAT(Sent(), ElementsAre("BF 135790;0;1;acq.example;1;",
                                    "FB 135790;1;C0A8010A;FFFFFF00;C0A80101;0A000005;901F;D007;3C00;"));
    // Emptied so that the values compared below can only come from the register, by way of the
    // reading.
    SetNetworkEdits(QStringList(7, QString()));
    Form49->Edit9->clear();
    Form49->CheckBox2->setChecked(false);
    Form49->Button1->click();
    EXPECT_TRUE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(NetworkEdits(),
              (QStringList{"192.168.1.10", "255.255.255.0", "192.168.1.1", "10.0.0.5", "8080", "2000", "60"}));
    EXPECT_EQ(Form49->Edit9->text(), QStringLiteral("acq.example"));
    EXPECT_TRUE(Form49->CheckBox2->isChecked());
  });
}

TEST_F(AcquirerWindowTest, EachBadValueStopsAfterTheNameWithItsMessage) {
  struct Case {
    int edit;  // index into the network edits
    const char* text;
    const char* message;
  };
  // Each text breaks one rule: five parts, a part above 255, three parts, nothing at all, and
  // 65536, the first number that four hex digits cannot hold. The four address edits share one
  // message, while port, period and retry have their own.
  const Case cases[] = {
      {0, "1.2.3.4.5", kBadAddress},
      {1, "255.255.255.256", kBadAddress},
      {2, "192.168.1", kBadAddress},
      {3, "", kBadAddress},
      {4, "65536", kBadPort},
      {5, "65536", "Некорректная величина параметра Периодичность связи. Ошибка!"},
      {6, "x", "Некорректная величина параметра Повторной попытки. Ошибка!"},
  };
  WithWindow([&] {
    for (const Case& c : cases) {
      QStringList values = Example();
      values[c.edit] = QString::fromLatin1(c.text);
      SetNetworkEdits(values);
      Form49->Button2->click();
      // The name has already been sent when the network values are checked, so a bad value holds
      // back FBh but not BFh.
      EXPECT_THAT(Sent(), ElementsAre("BF 135790;0;1;;0;")) << c.edit;
      EXPECT_THAT(Messages(), ElementsAre(QString::fromUtf8(c.message))) << c.edit;
    }
    // A failed name set is shown and the handler goes on; FBh's failure has its heading.
    SetNetworkEdits(Example());
    // Both commands are refused while the values are good, so two messages appear in the order of
    // the commands, each under its own heading.
    Answer(0xBF, "0006");
    Answer(0xFB, "0006");
    Form49->Button2->click();
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_THAT(Messages(), ElementsAre(Headed("Команда установки DNS :\n  "), Headed("Ошибка настройки сети:\n  ")));
  });
}

TEST_F(AcquirerWindowTest, PrintOpensAReceiptPrintsReportThreeAndAlwaysClosesIt) {
  Answer(0x60, "0000");
  Answer(0xA6, "0000");
  Answer(0x65, "0000");
  WithWindow([&] {
    Form49->Button6->click();
    // 60h opens the receipt, A6h prints report 3 and 65h closes the receipt.
    EXPECT_THAT(Sent(), ElementsAre("60 135790;", "A6 135790;3;;;", "65 135790;0;"));
    EXPECT_THAT(Messages(), ElementsAre(QStringLiteral("Успешно!")));
    // When the report fails, 65h must still follow, or the receipt would stay open. The message
    // tells of the report's failure, and no success is shown.
    Answer(0xA6, "0006");
    Form49->Button6->click();
    EXPECT_THAT(Sent(), ElementsAre("60 135790;", "A6 135790;3;;;", "65 135790;0;"));
    EXPECT_THAT(Messages(), ElementsAre(Headed("Проверка состояния регистратора:\n  ")));
    // When opening fails there is no receipt to close, so neither A6h nor 65h is sent.
    Answer(0x60, "0006");
    Form49->Button6->click();
    EXPECT_THAT(Sent(), ElementsAre("60 135790;"));
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(Form49->Edit10->text(), QStringLiteral("0006"));
  });
}

TEST_F(AcquirerWindowTest, SaveThenLoadGivesBackEveryControlAndAShortFileLoadsWhatItHas) {
  const QString name39 = QString::fromUtf8("эквайер-сервер.пример.рф.abcdefghijklmn");
  // 39 characters is the most Edit9 takes, so the name is saved and loaded at its full length.
  ASSERT_EQ(name39.size(), 39);
  WithWindow([&] {
    Form49->CheckBox1->setChecked(true);
    // The "x" would be refused when setting the network, but saving writes the edits as they
    // stand.
    SetNetworkEdits({"1.2.3.4", "255.0.0.0", "1.2.3.1", "10.0.0.5", "8080", "2000", "x"});
    Form49->Edit9->setText(name39);
    Form49->CheckBox2->setChecked(true);
    // Earlier entries are dropped so that the file dialog is the first one shown.
    presenter_.clear();
    // The name is given without an extension, and saving adds ".TX1".
    presenter_.answerFile(File("acq"));
    Form49->Button5->click();
    EXPECT_EQ(presenter_.shown.at(0).text, QStringLiteral("Запись параметров связи в файл"));
    EXPECT_EQ(presenter_.shown.at(0).caption, QStringLiteral("Text files (*.tx1 *.TX1);;All files (*)"));
    // Ten lines ending in CR LF: the DHCP flag, the seven edits in list order, the name in code
    // page 1251 and the flag of the name.
    EXPECT_EQ(ReadFile(File("acq.TX1")), "1\r\n1.2.3.4\r\n255.0.0.0\r\n1.2.3.1\r\n10.0.0.5\r\n8080\r\n2000\r\nx\r\n" +
                                             Cp1251("эквайер-сервер.пример.рф.abcdefghijklmn") + "\r\n1\r\n");
    Form49->CheckBox1->setChecked(false);
    SetNetworkEdits(QStringList(7, QString()));
    Form49->Edit9->clear();
    Form49->CheckBox2->setChecked(false);
    presenter_.answerFile(File("acq.TX1"));
    Form49->Button4->click();
    EXPECT_EQ(presenter_.shown.back().text, QStringLiteral("Чтение параметров связи из файла"));
    EXPECT_TRUE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(NetworkEdits(), (QStringList{"1.2.3.4", "255.0.0.0", "1.2.3.1", "10.0.0.5", "8080", "2000", "x"}));
    EXPECT_EQ(Form49->Edit9->text(), name39);
    EXPECT_TRUE(Form49->CheckBox2->isChecked());
    EXPECT_TRUE(presenter_.messages().isEmpty());

    // Five lines reach only as far as the acquirer address. The port, period, retry and name keep
    // what the previous load gave them.
    WriteFile(File("five.tx1"), "0\r\n5.5.5.5\r\n6.6.6.6\r\n7.7.7.7\r\n8.8.8.8\r\n");
    presenter_.answerFile(File("five.tx1"));
    Form49->Button4->click();
    EXPECT_FALSE(Form49->CheckBox1->isChecked());
    EXPECT_EQ(NetworkEdits(), (QStringList{"5.5.5.5", "6.6.6.6", "7.7.7.7", "8.8.8.8", "8080", "2000", "x"}));
    EXPECT_EQ(Form49->Edit9->text(), name39);

    // The flag lines hold "yes" and "2", and both tick their boxes, so a flag need not be "1" to
    // count as set.
    WriteFile(File("flags.tx1"), "yes\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\nn\r\n2\r\n");
    Form49->CheckBox2->setChecked(false);
    presenter_.answerFile(File("flags.tx1"));
    Form49->Button4->click();
    EXPECT_TRUE(Form49->CheckBox1->isChecked());
    EXPECT_TRUE(Form49->CheckBox2->isChecked());
  });
  // Saving and loading work on the controls and the file alone; the register is never asked.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(AcquirerWindowTest, MenuItemShowsTheWindow) {
  Form1->N42->trigger();
  // The list must match exactly, so the menu item opens this window and no other.
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form49")});
}

}  // namespace
}  // namespace windowtest

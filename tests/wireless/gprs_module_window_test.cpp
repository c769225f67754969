// The GPRS module set-up window against the simulator: the network settings by their
// ticks, module actions, connection information into the boxes and the bar, operator
// queries, and the provider values the main window fills from qzinit.ini.
#include "wireless_window_fixture.h"

#include "session/config_keys.h"
#include "wireless/gprs_module_window.h"

namespace windowtest {
namespace {

// Presses the buttons of Form61 and checks the result from three sides: the commands that reached
// the simulated register, the message texts, and what the controls show. A test first prepares the
// register's state, answer or fault, then acts inside WithWindow while the form is open. Sent()
// and Messages() are read after it has closed. The looping tests expect just one pass's traffic
// from those calls. Form61 outlives a showing, so a test sets the controls it depends on instead
// of counting on a fresh form.
class GprsModuleWindowTest : public WirelessWindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form61, std::move(action)); }

  // The order is a contract with the boxes arrays of the connection test, which are compared index
  // by index.
  static std::vector<QCheckBox*> FlagBoxes() {
    return {Form61->CheckBox4, Form61->CheckBox5,  Form61->CheckBox6,  Form61->CheckBox7,  Form61->CheckBox8,
            Form61->CheckBox9, Form61->CheckBox10, Form61->CheckBox11, Form61->CheckBox12, Form61->CheckBox13};
  }
};

// The three low bits of ticks stand for the three boxes, so the loop covers all eight
// combinations.
TEST_F(GprsModuleWindowTest, SettingsAreSentInOrderOnlyWhenTicked) {
  // After the command password comes the parameter number (1, 4 or 5), then the value. The
  // position in this list is also the bit number in ticks and the expected sending order.
  const std::vector<std::string> each = {"B4 135790;1;MTX;", "B4 135790;4;*100#;", "B4 135790;5;4321;"};
  for (int ticks = 0; ticks < 8; ++ticks) {
    SCOPED_TRACE(ticks);
    WithWindow([&] {
      Form61->Edit2->setText(QStringLiteral("MTX"));
      Form61->Edit5->setText(QStringLiteral("*100#"));
      Form61->Edit6->setText(QStringLiteral("4321"));
      Form61->CheckBox1->setChecked((ticks & 1) != 0);
      Form61->CheckBox2->setChecked((ticks & 2) != 0);
      Form61->CheckBox3->setChecked((ticks & 4) != 0);
      Form61->Button3->click();
    });
    std::vector<std::string> expected;
    // With ticks = 5, bits 0 and 2 are set, so the provider and PIN commands are expected, in that
    // order, and the USSD one is left out.
    for (int i = 0; i < 3; ++i)
      if ((ticks & (1 << i)) != 0) expected.push_back(each[static_cast<size_t>(i)]);
    EXPECT_EQ(Sent(), expected);
    // One press gives one message however many settings were sent. With nothing ticked the warning
    // comes instead, and no command goes out.
    EXPECT_EQ(Messages(), QStringList{ticks == 0
                                          ? QStringLiteral("Внимание! Ни одна из настроек сети не отмечена на установку!")
                                          : QStringLiteral("Успешно!")});
  }
  // The register's state is read under its lock. The last pass ticks all three boxes, so the PIN
  // was among the settings it sent.
  auto lock = reg_.Lock();
  EXPECT_EQ(reg_.State().wireless.pin, "4321");
}

TEST_F(GprsModuleWindowTest, AFailingSettingStopsTheLaterOnes) {
  for (const bool badChecksum : {false, true}) {
    SCOPED_TRACE(badChecksum);
    if (badChecksum) {
      // The refusing answer of the first pass is still installed. A plain success reply replaces
      // it, so the damaged checksum is the only cause of failure here.
      reg_.On(0xB4, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r); });
      // The fault spoils one reply only. If the window carried on, the next setting would succeed
      // and show up as a second sent command.
      reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, 1});
    } else {
      Answer(0xB4, "0103");
    }
    SetRegisterStatus({0x01, 0, 0, 0, 0, 0x10});
    WithWindow([] {
      // Emptied first, so the six status bytes expected below can only come from this press. They
      // are shown as two-digit hex, 0x10 as "10".
      Form61->Edit4->clear();
      for (QCheckBox* box : {Form61->CheckBox1, Form61->CheckBox2, Form61->CheckBox3}) box->setChecked(true);
      Form61->Button3->click();
      EXPECT_EQ(Form61->Edit4->text(), QStringLiteral("01 00 00 00 00 10"));
    });
    EXPECT_EQ(Sent().size(), 1u);
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Установить настройки сети:\n  "))) << shown[0].toStdString();
  }
}

TEST_F(GprsModuleWindowTest, UnsafeSettingValuesAreRefusedNamingTheField) {
  // Lambdas without captures convert to plain function pointers, and Form61 is looked up only when
  // they are called. The casts give the exact pointer type the members need.
  const struct {
    QCheckBox* (*mark)();
    QLineEdit* (*edit)();
    const char* field;
  } cases[] = {
      {[] { return static_cast<QCheckBox*>(Form61->CheckBox1); }, [] { return static_cast<QLineEdit*>(Form61->Edit2); },
       "Провайдер"},
      {[] { return static_cast<QCheckBox*>(Form61->CheckBox2); }, [] { return static_cast<QLineEdit*>(Form61->Edit5); },
       "Запрос (USSD код)"},
      {[] { return static_cast<QCheckBox*>(Form61->CheckBox3); }, [] { return static_cast<QLineEdit*>(Form61->Edit6); },
       "PIN-код SIM карты"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    WithWindow([&] {
      for (QCheckBox* box : {Form61->CheckBox1, Form61->CheckBox2, Form61->CheckBox3}) box->setChecked(true);
      // Puts good text back over the bad value of the previous case, so that one field alone is at
      // fault.
      for (QLineEdit* e : {Form61->Edit2, Form61->Edit5, Form61->Edit6}) e->setText(QStringLiteral("ok"));
      c.edit()->setText(QStringLiteral("1\r\n2"));
      Form61->Button3->click();
    });
    // Even when only the third field is bad, the two good settings before it are not sent: the
    // values are checked before the first command goes out.
    EXPECT_TRUE(Requests().empty());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.field))) << shown[0].toStdString();
  }
}

TEST_F(GprsModuleWindowTest, ThePinIsMaskedInTheEditAndTheProtocolLog) {
  EXPECT_EQ(Form61->Edit6->echoMode(), QLineEdit::Password);
  link_.SetLogFile("quorza.log");
  WithWindow([] {
    Form61->Edit6->setText(QStringLiteral("8642"));
    Form61->CheckBox3->setChecked(true);
    Form61->Button3->click();
  });
  link_.SetLogFile("");
  const QByteArray log = ReadFile(QStringLiteral("quorza.log"));
  // One star stands for each hidden character: six for the command password 135790 and four for
  // the PIN. The parameter number 5 stays readable.
  EXPECT_TRUE(log.contains("B4******;5;****;")) << log.toStdString();
  EXPECT_FALSE(log.contains("8642"));
}

TEST_F(GprsModuleWindowTest, ConnectionInformationFillsTheBoxesAndTheBar) {
  // The last field is a hex mask whose bits 0 to 5 tick CheckBox6 to CheckBox11: 24 sets bits 2
  // and 5, so CheckBox8 and CheckBox11. In the second field 1 ticks CheckBox12, 4 ticks
  // CheckBox13, 5 ticks both and 2 neither. The third field is hex too, so 1F gives a bar of 31
  // and A gives 10.
  const struct {
    std::array<std::string, 5> fields;
    std::array<bool, 10> boxes;  // CheckBox4, 5, 6..11, 12, 13
    int bar;
    const char* quality;
  } cases[] = {
      {{"1", "5", "1F", "1", "3F"}, {true, true, true, true, true, true, true, true, true, true}, 31, "31"},
      {{"0", "2", "A", "0", "10"}, {false, false, false, false, false, false, true, false, false, false}, 10, "10"},
      {{"0", "1", "0", "0", "24"}, {false, false, false, false, true, false, false, true, true, false}, 0, "0"},
      {{"0", "4", "5", "0", "0"}, {false, false, false, false, false, false, false, false, false, true}, 5, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields[4]);
    WithWireless([&](sim::WirelessState& w) { w.gprsInfo = c.fields; });
    WithWindow([&] {
      Form61->Button4->click();
      const std::vector<QCheckBox*> boxes = FlagBoxes();
      for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isChecked(), c.boxes[i]) << boxes[i]->objectName().toStdString();
      EXPECT_EQ(Form61->ProgressBar1->value(), c.bar);
      EXPECT_EQ(Form61->Label11->text(), QString::fromLatin1(c.quality));
      EXPECT_EQ(Form61->Edit3->text(), QStringLiteral("0000"));
      if (c.fields[4] == "3F") SaveScreenshot(Form61, QStringLiteral("Form61"));
    });
    EXPECT_EQ(Sent(), std::vector<std::string>{"B5 135790;1;"});
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("Успешно!")});
  }
}

TEST_F(GprsModuleWindowTest, ATimeOutOrABadChecksumLeavesTheBoxesAsTheyWere) {
  // The time-out lasts to the end of the test, so it comes last.
  for (const sim::Fault::Kind kind : {sim::Fault::BadChecksum, sim::Fault::Silence}) {
    SCOPED_TRACE(kind);
    WithWindow([&] {
      // Starts from empty boxes and a bar at 0, since the form keeps what an earlier pass left in
      // it.
      Form61->Button6->click();
      reg_.AddFault(sim::Fault{kind, kind == sim::Fault::Silence ? -1 : 1});
      // A box ticked by hand serves as a marker: a failed query must neither clear it nor tick its
      // neighbour.
      Form61->CheckBox7->setChecked(true);
      Form61->Button4->click();
      EXPECT_TRUE(Form61->CheckBox7->isChecked());
      EXPECT_FALSE(Form61->CheckBox6->isChecked());
      EXPECT_EQ(Form61->ProgressBar1->value(), 0);
    });
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Информация о соединении:\n  "))) << shown[0].toStdString();
  }
}

TEST_F(GprsModuleWindowTest, ClearEmptiesTheBoxesAndTheBarButKeepsTheTexts) {
  WithWindow([] {
    // Fills the boxes, the bar and the label first, so that clearing has something to remove.
    Form61->Button4->click();
    Form61->Button5->click();  // nothing selected: the register refuses query -1
    Form61->ComboBox2->setCurrentIndex(2);
    Form61->Button5->click();
    EXPECT_EQ(Form61->Edit7->text(), QStringLiteral("Operator"));
    Form61->Button6->click();
    for (QCheckBox* box : FlagBoxes()) EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Form61->ProgressBar1->value(), 0);
    // The bar is back at 0 while the label still shows the last quality read.
    EXPECT_EQ(Form61->Label11->text(), QStringLiteral("31"));
    EXPECT_EQ(Form61->Edit7->text(), QStringLiteral("Operator"));
  });
  EXPECT_EQ(Sent(), (std::vector<std::string>{"B5 135790;1;", "B6 135790;-1;", "B6 135790;2;"}));
}

TEST_F(GprsModuleWindowTest, EachShowingSelectsTheFirstActionAndActionsCarryTheirNumber) {
  WithWindow([] {
    // Leaves a late action selected, so that index 0 in the second showing proves the reset.
    Form61->ComboBox1->setCurrentIndex(8);
    Form61->Button2->click();
    EXPECT_EQ(Form61->Edit4->text(), QStringLiteral("00 00 00 00 00 00"));
  });
  WithWindow([] {
    EXPECT_EQ(Form61->ComboBox1->currentIndex(), 0);
    Form61->Button2->click();
    // Text that matches no action is still sent, as action -1.
    Form61->ComboBox1->setEditText(QStringLiteral("что-то ещё"));
    Form61->Button2->click();
  });
  EXPECT_EQ(Sent(), (std::vector<std::string>{"B3 135790;4;8;", "B3 135790;4;0;", "B3 135790;4;-1;"}));
  const QStringList shown = Messages();
  // Three presses give a single message, so an action that succeeds is not announced here.
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Начальная инициализация:\n  ")));
}

TEST_F(GprsModuleWindowTest, MainWindowActivationFillsProviderUssdAndPinAndSealsAClearPin) {
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=135790\r\n[BXR-30L]\r\nProvider=MTX\r\nUSSD=*111#\r\n"
                      "PinCode=1234\r\n"));
  Form1->FormActivate();
  EXPECT_EQ(Form61->Edit2->text(), QStringLiteral("MTX"));
  EXPECT_EQ(Form61->Edit5->text(), QStringLiteral("*111#"));
  EXPECT_EQ(Form61->Edit6->text(), QStringLiteral("1234"));
  // The activation that fills the edits also rewrites the file, so the PIN no longer stands there
  // in the clear.
  EXPECT_FALSE(ReadIni().contains("PinCode=1234"));
  // The sealed value is read whole; a later activation overwrites what was typed.
  Form61->Edit6->setText(QStringLiteral("typed"));
  Form61->Edit2->setText(QStringLiteral("typed"));
  Form1->FormActivate();
  EXPECT_EQ(Form61->Edit6->text(), QStringLiteral("1234"));
  EXPECT_EQ(Form61->Edit2->text(), QStringLiteral("MTX"));
  // Missing keys give empty edits.
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=135790\r\n"));
  Form1->FormActivate();
  // Both edits held values from the activation before, so a missing key overwrites them instead of
  // leaving them alone.
  EXPECT_TRUE(Form61->Edit2->text().isEmpty());
  EXPECT_TRUE(Form61->Edit6->text().isEmpty());
}

}  // namespace
}  // namespace windowtest

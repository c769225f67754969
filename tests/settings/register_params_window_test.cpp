// The register parameters window against the simulator: the flag boxes on their bits,
// the pulses, reading and writing, and the serial port following a good write.
#include "support/window_fixture.h"

#include <unistd.h>

#include <QFile>

#include "link/serial_transport.h"
#include "session/main_services.h"
#include "session/model_rules.h"
#include "settings/register_params_window.h"

namespace windowtest {
namespace {

// The main window's services with another connection kind (the link itself stays on
// the serial port the fixture opened).
class OtherLinkMain : public session::MainServices {
 public:
  explicit OtherLinkMain(int kind) : kind_(kind) {}
  QString Model() const override { return QString(); }
  int TaxGroups() const override { return 0; }
  QString StatusText() const override { return QString(); }
  void SetStatusText(const QString&) override {}
  int ConnKind() const override { return kind_; }
  QString SerialPortName() const override { return QStringLiteral("/dev/null-port"); }
  // Counted instead of carried out, so a test can show that no serial step was taken.
  void SelectSerialSpeed(int) override { ++speedSelections; }
  void SerialLinkClosed() override { ++closes; }
  int speedSelections = 0;
  int closes = 0;

 private:
  int kind_;
};

// Opens Form26 against the simulated register, where 28h reads the parameters and 27h writes them.
// The helpers fill the controls, pick the written text out of the traffic and find out which
// device the link really has open.
class RegisterParamsWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form26, std::move(action)); }

  // The device the link's serial port has open.
  std::string OpenPortPath() const {
    // The cast is needed because the link is const in the fixture; only the handle is read through
    // it.
    const int fd = const_cast<qzlink::Link&>(link_).Serial().Handle();
    if (fd < 0) return {};
    char buf[256] = {};
    // On Linux this entry is a symbolic link to the open device. readlink adds no terminating zero
    // and returns the length, so the string is built from n; a failure gives -1 and an empty path.
    const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }
  // The main window's port list holding a port.
  static void ChoosePort(const QString& name) {
    Form1->ComboBox1->addItem(name);
    // A new item goes to the end of the list, so the last index selects it.
    Form1->ComboBox1->setCurrentIndex(Form1->ComboBox1->count() - 1);
  }
  // Each of the two groups of boxes has its own pair of buttons: 2 and 4 check everything, 1 and 3
  // clear it. Hidden boxes are switched as well.
  static void SetAll(bool on) {
    if (on) {
      Form26->Button2->click();
      Form26->Button4->click();
    } else {
      Form26->Button1->click();
      Form26->Button3->click();
    }
  }
  static void SetPulsesAndChars(const char* open, const char* close, const char* chars) {
    Form26->Edit2->setText(QString::fromLatin1(open));
    Form26->Edit3->setText(QString::fromLatin1(close));
    Form26->Edit4->setText(QString::fromLatin1(chars));
  }
  // The 27h data text after the password.
  std::string WrittenText() {
    // Skips the password and its semicolon. Taking the requests empties the record, so a second
    // call does not see the same write again.
    for (const sim::Request& r : TakeRequests())
      if (r.cmd == 0x27) return r.data.substr(std::string(kPassword).size() + 1);
    // Told apart from a write with an empty text.
    return "none";
  }
};

TEST_F(RegisterParamsWindowTest, ActivationAppliesTheModelAndTheSerialSpeed) {
  EXPECT_EQ(Form26->windowTitle(), QStringLiteral("Параметры регистратора"));
  EXPECT_EQ(Form26->Edit5->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form26->ComboBox2->count(), 12);
  // The last item, 11, leaves the speed alone; several tests choose it by that index.
  EXPECT_EQ(Form26->ComboBox2->itemText(11), QStringLiteral("Не изменять"));
  EXPECT_EQ(Form26->ComboBox1->itemText(2), QStringLiteral("Нормальнаяl"));
  const struct {
    const char* model;
    bool small17;
    bool paper18;
  } cases[] = {{"Velkor KT-V57", false, true}, {"Velkor BXR-30", true, false}, {"Other", true, false},
               {"Velkor eKT-3691x", false, true}};
  Form2->SerialBaud = 19200;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The rules must be set before the window opens, because activation is what applies them. In
    // each case exactly one of the boxes 17 and 18 is visible.
    Form2->ModelRules = session::ModelRulesFor(QString::fromLatin1(c.model), false);
    WithWindow([&] {
      EXPECT_EQ(Form26->CheckBox17->isVisible(), c.small17);
      EXPECT_EQ(Form26->CheckBox18->isVisible(), c.paper18);
      EXPECT_EQ(Form26->ComboBox2->currentText(), QStringLiteral("19200"));
      // From the second case on this checks a reset: the previous showing left item 3 chosen,
      // Button8 enabled and a result code in Edit8.
      EXPECT_EQ(Form26->ComboBox1->currentIndex(), 0);
      EXPECT_FALSE(Form26->Button8->isEnabled());
      EXPECT_TRUE(Form26->Edit8->text().isEmpty());
      if (c.paper18) SaveScreenshot(Form26, QStringLiteral("Form26"));
      Form26->ComboBox1->setCurrentIndex(3);
      Form26->Button7->click();
      EXPECT_TRUE(Form26->Button8->isEnabled());
    });
  }
  // Another connection kind leaves the speed choice.
  OtherLinkMain usb(2);
  // The services are held by pointer, so Form1 has to be put back before this object goes out of
  // scope.
  session::SetMain(&usb);
  Form2->SerialBaud = 600;
  // Item 4 is 2400, which differs from the 600 set above, so a choice taken from the serial speed
  // would be noticed.
  Form26->ComboBox2->setCurrentIndex(4);
  WithWindow([] { EXPECT_EQ(Form26->ComboBox2->currentText(), QStringLiteral("2400")); });
  session::SetMain(Form1);
}

TEST_F(RegisterParamsWindowTest, ReadFillsEveryControlFromTheReply) {
  {
    // The inner block gives the lock back before the window opens and the register has to answer.
    auto lock = reg_.Lock();
    sim::InfoState& info = reg_.State().info;
    info.baudRate = 14400;  // not in the list: the choice stays
    info.contrast = 3;
    // 8411h has bits 15, 10, 4 and 0 set. These belong to the four boxes expected below; for
    // example, CheckBox3 is 0400h and CheckBox15 is 0010h.
    info.documentFlags = 0x8411;
    info.printFlags = 0;
    // The print flags are 0, so the checked CheckBox18 can come only from the paper width.
    info.narrowPaper = true;
    info.openPulse = "0A";
    info.closePulse = "1f";
    info.nameChars = 32;
  }
  WithWindow([] {
    Form26->ComboBox2->setCurrentIndex(4);
    SetAll(false);
    // This box is not among the four flags of the reply, so the reading has to clear it and not
    // merely add checks.
    Form26->CheckBox2->setChecked(true);
    Form26->Button7->click();
    EXPECT_EQ(Form26->ComboBox2->currentIndex(), 4);
    EXPECT_EQ(Form26->ComboBox1->currentIndex(), 3);
    for (QCheckBox* box : Form26->GroupBox1->findChildren<QCheckBox*>()) {
      const bool on = box == Form26->CheckBox8 || box == Form26->CheckBox3 || box == Form26->CheckBox15 ||
                      box == Form26->CheckBox9;
      EXPECT_EQ(box->isChecked(), on) << box->objectName().toStdString();
    }
    for (QCheckBox* box : Form26->GroupBox2->findChildren<QCheckBox*>())
      EXPECT_EQ(box->isChecked(), box == Form26->CheckBox18) << box->objectName().toStdString();
    EXPECT_EQ(Form26->Edit2->text(), QStringLiteral("0A"));
    // Shown in the letter case of the reply; only writing turns the digits into capitals.
    EXPECT_EQ(Form26->Edit3->text(), QStringLiteral("1f"));
    EXPECT_EQ(Form26->Edit4->text(), QStringLiteral("32"));
    EXPECT_EQ(Form26->Edit8->text(), QStringLiteral("0000"));
  });
  EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
  // A failed read keeps the controls and shows the heading.
  Answer(0x28, "0102");
  presenter_.clear();
  WithWindow([] {
    Form26->Button7->click();
    EXPECT_EQ(Form26->Edit4->text(), QStringLiteral("32"));
    EXPECT_EQ(Form26->Edit8->text(), QStringLiteral("0102"));
    // A refused reading still enables the button.
    EXPECT_TRUE(Form26->Button8->isEnabled());
  });
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Печать дневных отчетов:\n  ")));
}

// The register may pad its decimal fields with blanks: the number still selects its item.
TEST_F(RegisterParamsWindowTest, ABlankPaddedSpeedOrContrastStillSelectsItsItem) {
  const struct {
    const char* speed;
    const char* contrast;
    const char* speedShown;  // ComboBox2 starts at 2400
    int contrastShown;       // ComboBox1 starts at item 0
  } cases[] = {
      {" 9600", "  3", "9600", 3},
      {"19200 ", "4 ", "19200", 4},
      {"  4800  ", " 1 ", "4800", 1},
      {"115200", "2", "115200", 2},
      {"96 00", "3x", "2400", 0},  // no whole number: the choice stays
      {" ", "", "2400", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("'") + c.speed + "' '" + c.contrast + "'");
    // The order is speed, contrast, document flags, print flags, opening pulse, closing pulse,
    // line length.
    const std::string fields = std::string(c.speed) + ";" + c.contrast + ";0000;00;0A;0B;32;";
    Answer(0x28, "0000", fields);
    presenter_.clear();
    WithWindow([&] {
      // Item 4 is 2400, the value that must remain when the speed is no whole number.
      Form26->ComboBox2->setCurrentIndex(4);
      Form26->Button7->click();
      EXPECT_EQ(Form26->ComboBox2->currentText(), QString::fromLatin1(c.speedShown));
      EXPECT_EQ(Form26->ComboBox1->currentIndex(), c.contrastShown);
      // The last field is still taken over when an earlier one selects nothing, and the reading
      // counts as a success.
      EXPECT_EQ(Form26->Edit4->text(), QStringLiteral("32"));
    });
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
  }
}

TEST_F(RegisterParamsWindowTest, WriteSendsEveryBoxOnItsBitHiddenOnesIncluded) {
  Form2->ModelRules = session::ModelRulesFor(QStringLiteral("Velkor KT-V57"), false);  // CheckBox17 hidden
  OtherLinkMain relay(3);  // no port is touched
  // Must be undone before relay is destroyed, since the services are held by pointer.
  session::SetMain(&relay);
  const struct {
    std::vector<QCheckBox*> boxes;  // checked, the others clear; empty with all: every box
    bool all;
    int speedItem;
    const char* open;
    const char* close;
    const char* chars;
    // Speed, contrast, document flags, print flags, pulses and line length, in the order of the
    // 28h reply. Short values are padded to two digits and hex is made upper case: "A" goes out as
    // 0A, "ff" as FF, an empty pulse as 00, a length of "5" as 05. Speed item 11 is sent as 0.
    const char* expected;
  } cases[] = {
      {{}, true, 6, "", "", "5", "9600;2;FF31;7B;00;00;05;"},
      {{}, false, 11, "A", "0F", "32", "0;2;0000;00;0A;0F;32;"},
      {{Form26->CheckBox3, Form26->CheckBox18}, false, 6, "A", "0F", "32", "9600;2;0400;40;0A;0F;32;"},
      {{Form26->CheckBox17}, false, 10, "ff", "1", "40", "115200;2;0000;20;FF;01;40;"},
      {{Form26->CheckBox9, Form26->CheckBox8, Form26->CheckBox11, Form26->CheckBox16}, false, 0, "7", "7", "07",
       "110;2;8001;11;07;07;07;"},
      {{Form26->CheckBox15, Form26->CheckBox13, Form26->CheckBox1, Form26->CheckBox2, Form26->CheckBox4,
        Form26->CheckBox5, Form26->CheckBox6, Form26->CheckBox7, Form26->CheckBox12, Form26->CheckBox14},
       false, 6, "", "", "0", "9600;2;7B30;0A;00;00;00;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    WithWindow([&] {
      EXPECT_FALSE(Form26->CheckBox17->isVisible());
      // Clears or checks every box first, so nothing is carried over from the previous case; the
      // listed boxes are added after it.
      SetAll(c.all);
      for (QCheckBox* box : c.boxes) box->setChecked(true);
      Form26->ComboBox1->setCurrentIndex(2);
      Form26->ComboBox2->setCurrentIndex(c.speedItem);
      SetPulsesAndChars(c.open, c.close, c.chars);
      // Drops earlier requests, so that WrittenText finds the write made by the next click.
      TakeRequests();
      Form26->Button6->click();
      EXPECT_EQ(Form26->Edit8->text(), QStringLiteral("0000"));
    });
    EXPECT_EQ(WrittenText(), c.expected);
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
  }
  // Not on a serial link: no speed choice, no configuration key, no port closed.
  EXPECT_EQ(relay.speedSelections, 0);
  EXPECT_EQ(relay.closes, 0);
  EXPECT_FALSE(ReadIni().contains("Speed"));
  // The link's port is still open, as a connection of another kind must leave it.
  EXPECT_TRUE(link_.Serial().IsOpen());
  session::SetMain(Form1);
  // The register keeps what was written.
  EXPECT_EQ(reg_.State().info.documentFlags, 0x7B30);
  EXPECT_EQ(reg_.State().info.printFlags, 0x0A);
}

TEST_F(RegisterParamsWindowTest, ABadPulseOrLineLengthOrPasswordSendsNothing) {
  // Each row has one bad value. The pulses may be empty but must otherwise be hex; the line length
  // is required and decimal, so "3a" is refused there.
  const struct {
    const char* open;
    const char* close;
    const char* chars;
    const char* password;
    const char* field;
  } cases[] = {
      {"G", "", "32", "135790", "Импульс открытия денежного ящика (Hex)"},
      {"", "1x", "32", "135790", "Импульс закрытия денежного ящика (Hex)"},
      {"", "", "", "135790", "Количество символов в одной линии наименования товара"},
      {"", "", "3a", "135790", "Количество символов в одной линии наименования товара"},
      {"", "", "32", "13;5", "Пароль"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    presenter_.clear();
    WithWindow([&] {
      SetPulsesAndChars(c.open, c.close, c.chars);
      Form26->Edit5->setText(QString::fromLatin1(c.password));
      TakeRequests();
      Form26->Button6->click();
    });
    EXPECT_TRUE(TakeRequests().empty());
    // One bad field gives one message, and it names the field by its caption.
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().contains(QString::fromUtf8(c.field))) << presenter_.lastMessage().toStdString();
  }
}

TEST_F(RegisterParamsWindowTest, AGoodWriteOnASerialLinkSavesTheSpeedAndReopensThePort) {
  // A second port to the same register: the reopen must land on the main window's port.
  sim::PtyServer other(reg_);
  ASSERT_TRUE(other.ok());
  // The port opened by the fixture, kept to show that the link has moved away from it.
  const std::string before = OpenPortPath();
  ChoosePort(QString::fromStdString(other.SlavePath()));
  // Gives the first case a known speed: item 11 changes nothing, so 115200 has to be the one
  // saved. Item 6 then replaces it with 9600.
  Form1->SelectSerialSpeed(115200);
  const struct {
    int speedItem;
    const char* saved;
  } cases[] = {{11, "115200"}, {6, "9600"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saved);
    presenter_.clear();
    WithWindow([&] {
      SetPulsesAndChars("10", "10", "32");
      Form26->ComboBox2->setCurrentIndex(c.speedItem);
      Form26->Button6->click();
    });
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
    EXPECT_EQ(Form1->ComboBox2->currentText(), QString::fromLatin1(c.saved));
    EXPECT_TRUE(ReadIni().contains(QByteArray("Speed=") + c.saved)) << ReadIni().toStdString();
    EXPECT_TRUE(Form1->IsConnected());
    // The reopened port is the one chosen in the main window, not the one that was open before the
    // write.
    EXPECT_EQ(OpenPortPath(), other.SlavePath());
    EXPECT_NE(OpenPortPath(), before);
  }
  // The reopened port talks to the register.
  WithWindow([] { Form26->Button7->click(); });
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
  // Left by the second case; the reading just before it does not change it.
  EXPECT_EQ(reg_.State().info.baudRate, 9600);
}

TEST_F(RegisterParamsWindowTest, AFailedReopenDisconnectsAndAFailedWriteTouchesNothing) {
  // A port that cannot be opened, so the write itself can succeed while the reopening after it
  // fails.
  ChoosePort(QStringLiteral("/dev/quorza-no-such-port"));
  Form1->SelectSerialSpeed(115200);
  Answer(0x27, "0203");
  WithWindow([] {
    SetPulsesAndChars("10", "10", "32");
    Form26->ComboBox2->setCurrentIndex(6);
    Form26->Button6->click();
    EXPECT_EQ(Form26->Edit8->text(), QStringLiteral("0203"));
  });
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Печать дневных отчетов:\n  ")));
  // After a refused write the speed choice, the configuration and the open port are as they were.
  EXPECT_EQ(Form1->ComboBox2->currentText(), QStringLiteral("115200"));
  EXPECT_FALSE(ReadIni().contains("Speed"));
  EXPECT_TRUE(link_.Serial().IsOpen());

  Answer(0x27, "0000");
  presenter_.clear();
  WithWindow([] {
    SetPulsesAndChars("10", "10", "32");
    Form26->ComboBox2->setCurrentIndex(6);
    Form26->Button6->click();
  });
  // The write is reported first and the port after it: the register has accepted the parameters
  // although the connection is lost.
  EXPECT_EQ(presenter_.messages(),
            (QStringList{QStringLiteral("Успешно!"), QStringLiteral("Невозможно подключить порт")}));
  // The new speed is saved even though the port did not open, since the register already uses it.
  EXPECT_TRUE(ReadIni().contains("Speed=9600"));
  EXPECT_FALSE(link_.Serial().IsOpen());
  EXPECT_FALSE(Form1->IsConnected());
}

TEST_F(RegisterParamsWindowTest, TheMenuItemShowsTheWindow) {
  Form1->N19->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form26")});
}

}  // namespace
}  // namespace windowtest

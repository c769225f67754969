// The wireless test window against the simulator: the echo speed test with its checks,
// the quality polls after it, and the WiFi and GPRS link checks.
#include "wireless_window_fixture.h"

#include "wireless/gprs_module_window.h"
#include "wireless/wifi_params_window.h"
#include "wireless/wireless_test_window.h"

namespace windowtest {
namespace {

// Each test drives the one Form64 through WithWindow: the action runs while the window is shown
// modally, so checks of its widgets sit inside the action. Checks of requests, messages and poll
// counts follow once the call has returned.
class WirelessTestWindowTest : public WirelessWindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form64, std::move(action)); }

  // The defaults suit the numbers expected later: 1000 over the simulator's 250 ms gives a speed
  // of 4000, and port 5000 is 0x1388. Tests pass their own values only to make one of them
  // invalid.
  static void FillEchoServer(const char* address = "192.168.1.10", const char* port = "5000",
                             const char* volume = "1000") {
    Form64->Edit1->setText(QString::fromLatin1(address));
    Form64->Edit2->setText(QString::fromLatin1(port));
    Form64->Edit3->setText(QString::fromLatin1(volume));
  }
};

TEST_F(WirelessTestWindowTest, SpeedTestStoresTheServerRunsTheEchoAndPollsTheChosenInterface) {
  EXPECT_EQ(Form64->windowTitle(), QStringLiteral("Тест безпроводного интерфейса"));
  EXPECT_FALSE(Form64->Button1->isEnabled());
  WithWireless([](sim::WirelessState& w) { w.wifiOn = true; });
  WithWindow([] {
    EXPECT_EQ(Form64->ComboBox1->currentIndex(), -1);
    FillEchoServer();
    EXPECT_FALSE(Form64->Button1->isEnabled());
    // Three filled edits are not enough, as the check above shows; the start button also needs an
    // interface. Index 0 is WiFi, which is polled with BC, and index 1 is GPRS, polled with B5.
    Form64->ComboBox1->setCurrentIndex(0);
    Form64->Edit1Change();
    ASSERT_TRUE(Form64->Button1->isEnabled());
    // Put in by hand so that the empty label checked after the click proves that a completed test
    // clears the waiting text.
    Form64->Label13->setText(QStringLiteral("Ждите"));
    Form64->Button1->click();
    EXPECT_EQ(Form64->Edit4->text(), QStringLiteral("1000"));
    EXPECT_EQ(Form64->Edit5->text(), QStringLiteral("250"));
    EXPECT_EQ(Form64->Edit6->text(), QStringLiteral("4000"));
    EXPECT_EQ(Form64->Label12->text(), QStringLiteral("75%"));
    EXPECT_EQ(Form64->ProgressBar2->value(), 75);
    EXPECT_TRUE(Form64->Label13->text().isEmpty());
    EXPECT_TRUE(Form64->Button1->isEnabled());
    EXPECT_EQ(Form64->Edit7->text(), QStringLiteral("0000"));
    EXPECT_EQ(Form64->Edit8->text(), QStringLiteral("00 00 00 00 00 00"));
    SaveScreenshot(Form64, QStringLiteral("Form64"));
  });
  std::vector<std::string> expected = {"95 135790;10;C0A8010A;8813;;", "99 135790;10;1000;"};
  for (int i = 0; i < 5; ++i) expected.push_back("BC 135790;");
  EXPECT_EQ(Sent(), expected);
  EXPECT_TRUE(Messages().isEmpty());
  auto lock = reg_.Lock();
  EXPECT_EQ(reg_.State().network.serverAddresses[10].address, "C0A8010A");
}

TEST_F(WirelessTestWindowTest, TheEchoTimeDecidesWhatIsShown) {
  const struct {
    const char* time;
    const char* message;  // empty: results shown
    // Null marks a negative time, which is an error code: Edit5 must then keep its text. An empty
    // string means the time is shown but no speed can be worked out from it.
    const char* speed;
  } cases[] = {{"250", "", "4000"},
               {"0", "", ""},  // no speed, no division
               {"-1", "Нет связи с эхо-сервером", nullptr},
               {"-5", "Ошибка беспроводного интернета", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    WithWireless([&](sim::WirelessState& w) { w.echoTimeMs = c.time; });
    WithWindow([&] {
      // Marker texts tell an edit that was left alone from one that was written, even when it was
      // written empty, as Edit6 is for a time of 0.
      for (QLineEdit* e : {Form64->Edit4, Form64->Edit5, Form64->Edit6}) e->setText(QStringLiteral("old"));
      FillEchoServer();
      Form64->Button1->setEnabled(true);  // no interface chosen: no polls
      Form64->Button1->click();
      if (c.speed == nullptr) {
        EXPECT_EQ(Form64->Edit5->text(), QStringLiteral("old"));
      } else {
        EXPECT_EQ(Form64->Edit5->text(), QString::fromLatin1(c.time));
        EXPECT_EQ(Form64->Edit6->text(), QString::fromLatin1(c.speed));
      }
    });
    // The server write and the echo go out in all four cases, because an error code arrives only
    // in the echo's own reply. A third request would mean that polling had started without an
    // interface.
    EXPECT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Messages(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
  }
}

TEST_F(WirelessTestWindowTest, BadAddressPortOrVolumeSendNothing) {
  const struct {
    const char* address;
    const char* port;
    const char* volume;
    // Each row breaks one rule and keeps the fields before it valid, so the expected message can
    // come only from that field: 256 exceeds a byte, .1.2.3 lacks its first number, and 65536 is
    // one above the highest port. In the last row 65535 must pass; the semicolon in the volume is
    // the separator of request fields and would split it in two.
    const char* message;
  } cases[] = {{"10.0.0.256", "5000", "1", "Некорректный IP-адрес. Ошибка!"},
               {".1.2.3", "5000", "1", "Некорректный IP-адрес. Ошибка!"},
               {"10.0.0.1", "65536", "1", "Некорректный номер порта. Ошибка!"},
               {"10.0.0.1", "65535", "1;2", "Объём передаваемых данных"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    WithWindow([&] {
      FillEchoServer(c.address, c.port, c.volume);
      // Enabled by hand because no interface is chosen; click() does nothing on a disabled button,
      // and the test would then see no message.
      Form64->Button1->setEnabled(true);
      Form64->Button1->click();
    });
    EXPECT_TRUE(Requests().empty());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.message))) << shown[0].toStdString();
  }
}

TEST_F(WirelessTestWindowTest, AFailedServerStepEndsTheTestWithTheStatusText) {
  // The refusal hits the first step, storing the server, so the echo request 99 must not follow:
  // one request in all. The reply code lands in Edit7 and the six status bytes in Edit8 as hex
  // pairs.
  Answer(0x95, "0103");
  SetRegisterStatus({0x02, 0, 0, 0, 0, 0});
  WithWindow([] {
    FillEchoServer();
    Form64->Button1->setEnabled(true);
    Form64->Button1->click();
    EXPECT_EQ(Form64->Edit7->text(), QStringLiteral("0103"));
    EXPECT_EQ(Form64->Edit8->text(), QStringLiteral("02 00 00 00 00 00"));
  });
  EXPECT_EQ(Sent().size(), 1u);
  const QStringList shown = Messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Информация о соединении:\n  ")));
}

TEST_F(WirelessTestWindowTest, GprsCheckReadsTheSignalQualityNotTheConnectionFlags) {
  // Flags 1 (connected) and quality 1F: 31 of 32 is 96%.
  WithWireless([](sim::WirelessState& w) { w.gprsInfo = {"1", "1", "1F", "0", "0"}; });
  // Registered before the test window opens, because Form61 is shown from within the click on
  // Button4 and this action has to run while that click is still in progress.
  OnModal(Form61, [] {
    // The set-up window runs inside the check: the test window's buttons are off.
    for (QPushButton* b : {Form64->Button1, Form64->Button2, Form64->Button3, Form64->Button4})
      EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(Form64->Label13->text(), QStringLiteral("Ждите"));
    // Called directly, since click() on a disabled button would never reach the handlers. Both
    // must return at once: a started test would add 95 and 99 to the requests below, and a WiFi
    // check would add Form56 to the windows shown.
    Form64->Button1Click();  // no test inside the check
    Form64->Button3Click();
  });
  WithWindow([] {
    FillEchoServer();
    Form64->Button4->click();
    EXPECT_EQ(Form64->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Form64->ComboBox1->currentText(), QStringLiteral("Интефейс GPRS"));
    EXPECT_EQ(Form64->Label10->text(), QStringLiteral("96%"));
    EXPECT_EQ(Form64->ProgressBar1->value(), 96);
    EXPECT_TRUE(Form64->Label13->text().isEmpty());
    // The start button comes back enabled because the server edits were filled and the check
    // itself chose the interface.
    EXPECT_TRUE(Form64->Button1->isEnabled());
    EXPECT_TRUE(Form64->Button4->isEnabled());
  });
  EXPECT_EQ(Sent(), std::vector<std::string>(5, "B5 135790;1;"));
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form64"), QStringLiteral("Form61")}));
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(WirelessTestWindowTest, GprsPollsKeepThePreviousQualityWhenTheFieldHoldsNoNumber) {
  int polls = 0;
  // Only the third field changes. A is hex for 10, and 10 * 100 / 32 is 31 after truncation; zz is
  // no number, so 31% stays. Such a reply counts as a successful poll, so all five are still made.
  reg_.On(0xB5, [&polls](sim::Register& r, const sim::Request&) {
    ++polls;
    return sim::MakeReply(r, polls == 1 ? "0;1;A;0;0;" : "0;1;zz;0;0;");
  });
  WithWindow([] {
    Form64->Button4->click();
    EXPECT_EQ(Form64->Label10->text(), QStringLiteral("31%"));
  });
  EXPECT_EQ(polls, 5);
}

TEST_F(WirelessTestWindowTest, WiFiCheckShowsTheSetUpWindowAndEndsWithoutALink) {
  WithWindow([] {
    Form64->Button3->click();
    EXPECT_EQ(Form64->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Form64->Label13->text(), QStringLiteral("Ждите"));
    EXPECT_TRUE(Form64->Button3->isEnabled());
  });
  // Without a link the check stops after a single poll instead of five and reports it in a
  // message; the buttons are usable again, but the waiting text stays.
  EXPECT_EQ(Sent(), std::vector<std::string>{"BC 135790;"});
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form64"), QStringLiteral("Form56")}));
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Соединение с роутером: Нет соединения")});
}

TEST_F(WirelessTestWindowTest, AFailingPollKeepsThePreviousQuality) {
  int polls = 0;
  reg_.On(0xBC, [&polls](sim::Register& r, const sim::Request&) {
    ++polls;
    // The third reply carries an error code, which ends the polling at three of five. The 57% from
    // the second poll stays in the label and the bar, and text after the percent sign is ignored.
    if (polls == 3) return sim::MakeReply(r, {}, "0103");
    return sim::MakeReply(r, polls == 1 ? "40%;" : "57% RSSI;");
  });
  WithWindow([] {
    Form64->Button3->click();
    EXPECT_EQ(Form64->Label10->text(), QStringLiteral("57%"));
    EXPECT_EQ(Form64->ProgressBar1->value(), 57);
    EXPECT_EQ(Form64->Edit7->text(), QStringLiteral("0103"));
    EXPECT_EQ(Form64->Label13->text(), QStringLiteral("Ждите"));
  });
  EXPECT_EQ(polls, 3);
  const QStringList shown = Messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Информация о соединении:\n  ")));
}

// The form outlives its closing, so the edits filled in the first showing are still there in the
// second. The start button is not worked out again on opening, only when an edit changes: clearing
// the port then disables it.
TEST_F(WirelessTestWindowTest, ReopeningResetsTheBarsAndTheInterfaceButKeepsTheStartButton) {
  WithWireless([](sim::WirelessState& w) { w.wifiOn = true; });
  WithWindow([] {
    FillEchoServer();
    Form64->Button3->click();
    EXPECT_EQ(Form64->ProgressBar1->value(), 75);
    EXPECT_TRUE(Form64->Button1->isEnabled());
  });
  WithWindow([] {
    EXPECT_EQ(Form64->ProgressBar1->value(), 0);
    EXPECT_EQ(Form64->ComboBox1->currentIndex(), -1);
    EXPECT_TRUE(Form64->Button1->isEnabled());
    Form64->Edit2->clear();
    EXPECT_FALSE(Form64->Button1->isEnabled());
  });
}

}  // namespace
}  // namespace windowtest

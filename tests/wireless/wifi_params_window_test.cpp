// The WiFi parameters window against the simulator: the kept parameter text and its
// masked preview, writing and reading the network, the router link, switching the module
// on and off, the status button and the keys kept in qzinit.ini.
#include "wireless_window_fixture.h"

#include <QGuiApplication>
#include <QSignalBlocker>
#include <QWindow>

#include "app/apply_rules.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "session/config_keys.h"
#include "support/file_faults.h"
#include "status/status_bytes_window.h"
#include "wireless/gprs_module_window.h"
#include "wireless/wifi_params_window.h"
#include "wireless/wireless_test_window.h"

namespace windowtest {
namespace {

// Drives Form56 against the simulated register and the ini file. Showing the form loads the
// network keys into the controls, and closing it writes them back, so what a close stored is
// checked after WithWindow returns. In between, the change handlers join name, authorization mode,
// encryption mode and password into one kept text, which the write button sends, while Edit3 shows
// the same text with the password starred. A read goes the other way, from the register into the
// controls and the kept text. Failures are set up as register answers or faults before the button
// is pressed.
class WiFiParamsWindowTest : public WirelessWindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form56, std::move(action)); }

  // A combo box changed by the user: the selection, then its change handler.
  static void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to run the handler.
    emit combo->activated(index);
  }
};

TEST_F(WiFiParamsWindowTest, FirstShowingWithoutKeysShowsTheEmptyPreviewAndClosingCreatesTheKeys) {
  EXPECT_EQ(Form56->windowTitle(), QStringLiteral("Параметры настройки WiFi"));
  EXPECT_EQ(Form56->Edit2->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form56->Edit5->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form56->Edit5->text(), QString::fromLatin1(kPassword));
  WithWindow([] {
    // Four fields, each closed by a semicolon: empty name, mode 0, mode 0, empty password.
    EXPECT_EQ(Form56->Edit3->text(), QStringLiteral(";0;0;;"));
    EXPECT_TRUE(Form56->Edit1->text().isEmpty());
    EXPECT_TRUE(Form56->Edit2->text().isEmpty());
    EXPECT_EQ(Form56->ComboBox1->currentIndex(), 0);
    EXPECT_EQ(Form56->ComboBox2->currentIndex(), 0);
    Form56->Edit1->setText(QStringLiteral("office"));
    Pick(Form56->ComboBox1, 3);
    Pick(Form56->ComboBox2, 4);
    Form56->Edit2->setText(QStringLiteral("wifipass"));
    SaveScreenshot(Form56, QStringLiteral("Form56"));
  });
  // Opening, editing and closing talk to the file only; the register hears nothing until a button
  // is pressed.
  EXPECT_TRUE(Requests().empty());
  const QString ini = IniFile();
  EXPECT_EQ(session::ReadKey(ini, session::cfg::Ssid), QStringLiteral("office"));
  EXPECT_EQ(session::ReadKey(ini, session::cfg::AuthorizationMode), QStringLiteral("3"));
  EXPECT_EQ(session::ReadKey(ini, session::cfg::EncryptMode), QStringLiteral("4"));
  EXPECT_EQ(session::ReadSecretKey(ini, session::cfg::WiFiPassword), QStringLiteral("wifipass"));
  // The clear password is searched for in the raw bytes of the file, because ReadSecretKey gives
  // the same text for a sealed value and, as a later test shows, for one found in the clear.
  EXPECT_FALSE(ReadIni().contains("wifipass"));
  EXPECT_TRUE(ReadIni().contains("Password=enc1:"));
}

// Every close writes the four keys, the password sealed, also when nothing was typed.
TEST_F(WiFiParamsWindowTest, AFirstCloseWithNothingTypedWritesTheFourKeys) {
  // An empty action: the window opens and closes with no control touched.
  WithWindow([] {});
  const QString ini = IniFile();
  const QString section = QString::fromUtf8(session::cfg::kWiFi);
  // The value is an optional, and an absent one never equals a string, so this fails when the key
  // is missing and not only when it has the wrong text.
  EXPECT_EQ(platform::ReadProfileValue(ini, section, QStringLiteral("SSID")), QString());
  // The key name is spelled this way in the file, and the lookup depends on that spelling.
  EXPECT_EQ(platform::ReadProfileValue(ini, section, QStringLiteral("AutorizationMode")), QStringLiteral("0"));
  EXPECT_EQ(platform::ReadProfileValue(ini, section, QStringLiteral("EncryptMode")), QStringLiteral("0"));
  const std::optional<QString> password = platform::ReadProfileValue(ini, section, QStringLiteral("Password"));
  ASSERT_TRUE(password.has_value());
  // An empty password is sealed too, so the stored value is not blank although it opens to an
  // empty string.
  EXPECT_TRUE(platform::IsSealedSecret(*password)) << password->toStdString();
  EXPECT_EQ(platform::RevealSecret(*password), QString());
  EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join(u'|').toStdString();
}

TEST_F(WiFiParamsWindowTest, EachChangeHandlerRebuildsTheKeptTextAndTheMaskedPreview) {
  WithWindow([] {
    // The steps build on each other: each changes one control and expects the three other fields
    // to stay as the earlier steps left them. A handler that rebuilt only its own field from stale
    // values would show up here.
    const struct {
      std::function<void()> change;
      const char* kept;
      const char* preview;
    } steps[] = {
        {[] { Form56->Edit1->setText(QStringLiteral("office")); }, "office;0;0;;", "office;0;0;;"},
        {[] { Pick(Form56->ComboBox1, 2); }, "office;2;0;;", "office;2;0;;"},
        {[] { Form56->Edit2->setText(QStringLiteral("pw12")); }, "office;2;0;pw12;", "office;2;0;****;"},
        {[] { Pick(Form56->ComboBox2, 3); }, "office;2;3;pw12;", "office;2;3;****;"},
    };
    for (const auto& s : steps) {
      s.change();
      EXPECT_EQ(Form56->KeptText(), QString::fromUtf8(s.kept));
      EXPECT_EQ(Form56->Edit3->text(), QString::fromUtf8(s.preview));
    }
    Form56->Button3->click();
  });
  // The command is the command password followed by the kept text unchanged, with the real network
  // password and not the stars.
  EXPECT_EQ(Sent(), std::vector<std::string>{"BA 135790;office;2;3;pw12;"});
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Успешно!")});
  EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0000"));
}

TEST_F(WiFiParamsWindowTest, ReadPutsTheRegistersValuesIntoTheControlsAndTheKeptText) {
  // The values differ from those of an empty window, so finding them in the controls shows that
  // they came from the reply.
  WithWireless([](sim::WirelessState& w) {
    w.ssid = "shop";
    w.authMode = "3";
    w.encryptMode = "4";
    w.wifiPassword = "r3gpass";
  });
  WithWindow([] {
    Form56->Button2->click();
    EXPECT_EQ(Form56->Edit1->text(), QStringLiteral("shop"));
    EXPECT_EQ(Form56->ComboBox1->currentIndex(), 3);
    EXPECT_EQ(Form56->ComboBox2->currentIndex(), 4);
    EXPECT_EQ(Form56->Edit2->text(), QStringLiteral("r3gpass"));
    // The read has to renew the kept text as well as the controls, or a write right after it would
    // send the old network.
    EXPECT_EQ(Form56->KeptText(), QStringLiteral("shop;3;4;r3gpass;"));
    EXPECT_EQ(Form56->Edit3->text(), QStringLiteral("shop;3;4;*******;"));
    EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0000"));
  });
  EXPECT_EQ(Sent(), std::vector<std::string>{"BB 135790;"});
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Успешно!")});
}

TEST_F(WiFiParamsWindowTest, WriteAfterAShowingFromTheKeysSendsWhatTheWindowShows) {
  // Combos set from the keys run no change handler; the press rebuilds the text.
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=135790\r\n[Wi-Fi Settings]\r\nSSID=net\r\n"
                      "AutorizationMode=2\r\nEncryptMode=3\r\nPassword=clearpw\r\n"));
  WithWindow([] {
    EXPECT_EQ(Form56->ComboBox1->currentIndex(), 2);
    EXPECT_EQ(Form56->ComboBox2->currentIndex(), 3);
    EXPECT_EQ(Form56->Edit2->text(), QStringLiteral("clearpw"));
    Form56->Button3->click();
    EXPECT_EQ(Form56->Edit3->text(), QStringLiteral("net;2;3;*******;"));
  });
  EXPECT_EQ(Sent(), std::vector<std::string>{"BA 135790;net;2;3;clearpw;"});
  // The password found in the clear is kept sealed from the showing on.
  EXPECT_FALSE(ReadIni().contains("clearpw"));
  EXPECT_EQ(session::ReadSecretKey(IniFile(), session::cfg::WiFiPassword), QStringLiteral("clearpw"));
}

TEST_F(WiFiParamsWindowTest, AModeWithoutSelectionIsRefusedAndSavedAsMinusOne) {
  // Neither 7 nor 9 matches an item of its combo, so both combos end up without a selection.
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=135790\r\n[Wi-Fi Settings]\r\nAutorizationMode=7\r\n"
                      "EncryptMode=9\r\n"));
  WithWindow([] {
    EXPECT_EQ(Form56->ComboBox1->currentIndex(), -1);
    // Both modes are missing, but a press reports only the first problem: authorization now, and
    // encryption on the next press, once authorization has been picked.
    Form56->Button3->click();
    Pick(Form56->ComboBox1, 1);
    Form56->Button3->click();
  });
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(Messages(), (QStringList{QStringLiteral("Не выбран режим авторизации!"),
                                     QStringLiteral("Не выбран алгоритм шифрования!")}));
  // The encryption combo was never picked, so its missing selection replaces the 9 that stood in
  // the file.
  EXPECT_EQ(session::ReadKey(IniFile(), session::cfg::EncryptMode), QStringLiteral("-1"));
}

// A network name written by hand (Windows-1251, CR LF) past its room: shown cut, and
// closed as shown it stays whole in the file.
TEST_F(WiFiParamsWindowTest, ClosingKeepsALongerNetworkNameLeftAsShown) {
  // The 11 characters repeated 30 times make 330, well past the 254 that the edit shows.
  const QString name = QStringLiteral("Сеть-кассы-").repeated(30);
  const QString cut = name.left(254);
  const struct Case {
    const char* name;
    QString file;  // the key's value in the file
    std::function<void()> edit;
    QString stored;  // the value after closing
  } cases[] = {
      {"left as shown", name, [] {}, name},
      {"last character changed", name, [&] { Form56->Edit1->setText(cut.left(253) + 'X'); }, cut.left(253) + 'X'},
      {"emptied", name, [] { Form56->Edit1->clear(); }, ""},
      {"a name that fits, left as shown", "office", [] {}, "office"},
      {"a name that fits, changed", "office", [] { Form56->Edit1->setText("office-2"); }, "office-2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is written as Windows-1251 bytes with a remark on top, so the test can also see
    // whether saving keeps the encoding and the lines around the key.
    WriteIni(QByteArray::fromStdString(platform::ToCp1251(
        QStringLiteral("; настроено вручную\r\n[Communication]\r\nAccessPassword=135790\r\n[Wi-Fi Settings]\r\nSSID=") +
        c.file + QStringLiteral("\r\nAutorizationMode=2\r\nEncryptMode=3\r\n"))));
    WithWindow([&] {
      EXPECT_EQ(Form56->Edit1->text().toStdString(), c.file.left(254).toStdString());
      c.edit();
    });
    EXPECT_EQ(platform::ReadProfileValue(IniFile(), QStringLiteral("Wi-Fi Settings"), QStringLiteral("SSID"))
                  .value_or("<missing>")
                  .toStdString(),
              c.stored.toStdString());
    // Looks at the raw line, so a name saved in another encoding or with another line ending fails
    // even if it reads back correctly.
    EXPECT_TRUE(ReadIni().contains("\r\nSSID=" + QByteArray::fromStdString(platform::ToCp1251(c.stored)) + "\r\n"));
    EXPECT_TRUE(ReadIni().startsWith(QByteArray::fromStdString(W("; настроено вручную\r\n"))));
    EXPECT_TRUE(Messages().isEmpty());
  }
}

TEST_F(WiFiParamsWindowTest, UnsafeValuesAreRefusedNamingTheField) {
  const struct {
    QLineEdit* (*edit)();
    const char* field;
  } cases[] = {{[] { return static_cast<QLineEdit*>(Form56->Edit1); }, "Наименование сети WiFi (SSID)"},
               {[] { return static_cast<QLineEdit*>(Form56->Edit2); }, "Пароль"},
               {[] { return static_cast<QLineEdit*>(Form56->Edit5); }, "Пароль команды"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    WithWindow([&] {
      // Sets all three fields to good values before one is spoiled, which also removes the bad
      // text of the previous case.
      Form56->Edit1->setText(QStringLiteral("office"));
      Form56->Edit2->setText(QStringLiteral("pw"));
      Form56->Edit5->setText(QString::fromLatin1(kPassword));
      // The semicolon separates the fields of a command, so inside a value it would shift the
      // fields after it. The command password is checked in the same way as the name and the
      // network password.
      c.edit()->setText(QStringLiteral("a;b"));
      Form56->Button3->click();
    });
    EXPECT_TRUE(Requests().empty());
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QString::fromUtf8(c.field))) << shown[0].toStdString();
  }
}

TEST_F(WiFiParamsWindowTest, ThePasswordIsMaskedInTheProtocolLogAndSealedInTheFile) {
  link_.SetLogFile("quorza.log");
  WithWindow([] {
    Form56->Edit1->setText(QStringLiteral("office"));
    Form56->Edit2->setText(QStringLiteral("topsecret"));
    Form56->Button3->click();
    // The reply to a read has a password field of its own, so the log is tested for both
    // directions.
    Form56->Button2->click();
  });
  EXPECT_EQ(Messages(), (QStringList{QStringLiteral("Успешно!"), QStringLiteral("Успешно!")}));
  link_.SetLogFile("");
  const QByteArray log = ReadFile(QStringLiteral("quorza.log"));
  // The network name stays readable; only the passwords are starred, with nine stars for the nine
  // characters of this one.
  EXPECT_TRUE(log.contains("office")) << log.toStdString();
  EXPECT_TRUE(log.contains("*********")) << log.toStdString();
  EXPECT_FALSE(log.contains("topsecret")) << log.toStdString();
  EXPECT_FALSE(ReadIni().contains("topsecret"));
}

TEST_F(WiFiParamsWindowTest, FailuresShowTheHeadingAndNeverCarryOn) {
  // Gives the register another name than the edit, so a damaged reply that was applied anyway
  // would replace "kept".
  WithWireless([](sim::WirelessState& w) { w.ssid = "shop"; });
  WithWindow([this] {
    Form56->Edit1->setText(QStringLiteral("kept"));
    // Spoils one reply only, so the write that follows fails for its own reason, the 0103 answer.
    reg_.AddFault(sim::Fault{sim::Fault::BadChecksum, 1});
    Form56->Button2->click();
    EXPECT_EQ(Form56->Edit1->text(), QStringLiteral("kept"));
    Answer(0xBA, "0103");
    Form56->Button3->click();
    EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0103"));
    // The buttons must be usable again after a failed command, or the user could not retry without
    // reopening the window.
    EXPECT_TRUE(Form56->Button2->isEnabled());
    EXPECT_TRUE(Form56->Button3->isEnabled());
    EXPECT_TRUE(Form56->Button4->isEnabled());
  });
  const QStringList shown = Messages();
  ASSERT_EQ(shown.size(), 2);
  // Reading and writing share one heading, so it does not tell which of the two failed.
  for (const QString& m : shown) EXPECT_TRUE(m.startsWith(QStringLiteral("Ошибка команды настройки WiFi:\n  ")));
}

TEST_F(WiFiParamsWindowTest, RouterLinkShowsTheLineAndNoMessage) {
  WithWindow([this] {
    Form56->Button4->click();
    EXPECT_EQ(Form56->Label8->text(), QStringLiteral("Нет соединения"));
    // The state changes while the window is open, so the new line must come from a fresh query and
    // not from the showing.
    WithWireless([](sim::WirelessState& w) { w.wifiOn = true; });
    Form56->Button4->click();
    EXPECT_EQ(Form56->Label8->text(), QStringLiteral("Соединение установлено: 75%"));
    // Comes last, as the register no longer answers afterwards.
    Silence();
    Form56->Button4->click();
    // The line is emptied on a time-out, so the 75% of the previous query does not stay on the
    // screen as if it were current.
    EXPECT_TRUE(Form56->Label8->text().isEmpty());
  });
  // Three presses, one message: the two answered queries speak through the label alone.
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Ошибка команды связи с роутером:\n  Таймаут устройства! Ошибка!")});
}

TEST_F(WiFiParamsWindowTest, SwitchingOnRunsThreeStepsWithPausesAndShowsDone) {
  WithWindow([] { Form56->Button5->click(); });
  // Action 3 switches Bluetooth off, 0 switches GSM off, and only then does 10 switch WiFi on.
  EXPECT_EQ(Sent(), (std::vector<std::string>{"B3 135790;4;3;", "B3 135790;4;0;", "B3 135790;4;10;"}));
  // The three steps share a single closing message.
  EXPECT_EQ(Messages(), QStringList{QStringLiteral("Выполнено!")});
  EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0000"));
  auto lock = reg_.Lock();
  EXPECT_TRUE(reg_.State().wireless.wifiOn);
  EXPECT_FALSE(reg_.State().wireless.gsmOn);
  EXPECT_FALSE(reg_.State().wireless.bluetoothOn);
}

TEST_F(WiFiParamsWindowTest, SwitchingOnStopsAtTheStepThatFails) {
  // The action that fails, how many commands have gone out by then, and the heading that names the
  // step. A failure at action 0, the second step, means two commands sent and WiFi never asked
  // for.
  const struct {
    int action;
    size_t sent;
    const char* heading;
  } cases[] = {{3, 1, "Выключение Bluetooth:\n  "}, {0, 2, "Выключение GSM:\n  "}, {10, 3, "Включение WiFi:\n  "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // Each pass replaces the handler of the one before. The action number is copied into it
    // because the handler stays installed after the pass.
    reg_.On(0xB3, [action = c.action](sim::Register& r, const sim::Request& request) {
      // Fields count from 0 after the command code: in 135790;4;3 field 0 is the password, 1 is
      // the parameter and 2 is the action.
      return sim::Fields(request).Int(2) == action ? sim::MakeReply(r, {}, "0103") : sim::MakeReply(r);
    });
    WithWindow([] { Form56->Button5->click(); });
    EXPECT_EQ(Sent().size(), c.sent);
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.heading))) << shown[0].toStdString();
    EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0103"));
    EXPECT_TRUE(Form56->Button5->isEnabled());
  }
  // A time-out or a bad checksum at the first step ends the sequence as well.
  // The time-out lasts to the end of the test, so it comes last.
  for (const sim::Fault::Kind kind : {sim::Fault::BadChecksum, sim::Fault::Silence}) {
    SCOPED_TRACE(kind);
    // Removes the refusal left by the table above, so that only the injected fault can stop the
    // sequence.
    reg_.On(0xB3, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r); });
    // A count of -1 keeps the register silent from here on, while 1 spoils a single reply.
    reg_.AddFault(sim::Fault{kind, kind == sim::Fault::Silence ? -1 : 1});
    WithWindow([] { Form56->Button5->click(); });
    EXPECT_EQ(Sent().size(), 1u);
    const QStringList shown = Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Выключение Bluetooth:\n  ")));
  }
}

TEST_F(WiFiParamsWindowTest, SwitchingOffShowsNothingOnSuccess) {
  WithWindow([this] {
    Form56->Button6->click();
    EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0000"));
    // The same press is repeated with a refusal, so the one message expected below belongs to the
    // second press.
    Answer(0xB3, "0103");
    Form56->Button6->click();
    EXPECT_EQ(Form56->Edit4->text(), QStringLiteral("0103"));
  });
  EXPECT_EQ(Sent(), (std::vector<std::string>{"B3 135790;4;9;", "B3 135790;4;9;"}));
  const QStringList shown = Messages();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Выключение WiFi:\n  ")));
}

TEST_F(WiFiParamsWindowTest, StatusButtonSendsDiagnosticsWithTheDefaultPasswordThenShowsTheStatus) {
  WithWindow([this] {
    // Another password in the window's own field must make no difference: the diagnostics command
    // below still goes out with 135790.
    Form56->Edit5->setText(QStringLiteral("999999"));
    Form56->Button7->click();
    EXPECT_EQ(ModalsShown().back(), QStringLiteral("Form5"));
    EXPECT_TRUE(session::State().StatusAvailable);
    // Taken back by hand, so that the failing press can be seen not to set it again.
    session::State().StatusAvailable = false;
    // The number of windows shown so far; an unanswered press must not add the status window to
    // it.
    const size_t modals = ModalsShown().size();
    Silence();
    Form56->Button7->click();
    EXPECT_EQ(ModalsShown().size(), modals);
    EXPECT_FALSE(session::State().StatusAvailable);
  });
  const std::vector<std::string> sent = Sent();
  ASSERT_FALSE(sent.empty());
  // Only the first command is pinned down, since showing the status may send more.
  EXPECT_EQ(sent[0], "80 135790;");
}

// A message box on the screen lets the window system's answers run while it is open. It
// also notes whether a window being opened then had a platform window of another size
// than its own: the window system may hand that size to the window (an X server does).
class ScreenLikePresenter : public ui::ScriptedPresenter {
 public:
  // Keeps a bare pointer that it does not own, so the watched window must outlive the presenter.
  explicit ScreenLikePresenter(const QWidget* watched) : watched_(watched) {}
  void ShowMessage(const QString& text) override {
    ui::ScriptedPresenter::ShowMessage(text);
    // There is no platform window until Qt has created one, so a message that comes earlier has
    // nothing to compare.
    const QWindow* window = watched_->windowHandle();
    if (window != nullptr && window->size() != watched_->size()) staleWindowSize = true;
    // Comes after the comparison on purpose: the sync may deliver a resize that makes the two
    // sizes equal and hides the difference.
    QGuiApplication::sync();
  }
  bool staleWindowSize = false;

 private:
  const QWidget* watched_;
};

// A password that cannot be opened is said while the window opens: the window keeps the
// size it has without the message.
TEST_F(WiFiParamsWindowTest, AMessageWhileTheWindowOpensLeavesItsSize) {
  // The password must be sealed before the key file is replaced below; sealed afterwards, it would
  // open without trouble and no message would appear.
  WriteIni("[Communication]\r\nAccessPassword=135790\r\n[Wi-Fi Settings]\r\nPassword=" +
           platform::ProtectSecret(QStringLiteral("wifipass")).toLatin1() + "\r\n");
  // Another key takes the place of the one it was sealed with.
  testsupport::PutFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorza/secret.key"),
                       QByteArray(32, 'k'));
  // From here on the messages and modal showings arrive at this presenter, so the test reads its
  // lists and not those of the fixture.
  ScreenLikePresenter screen(Form56);
  std::vector<QSize> sizes;
  // Notes the size the form has once it is open, then closes it at once by answering Rejected.
  screen.onModal = [&](QDialog* form) {
    sizes.push_back(form->size());
    return int(QDialog::Rejected);
  };
  // Two showings of the same form: the second, without a message, gives the size that the first is
  // measured against.
  ui::ShowModal(Form56);  // with the message
  ui::ShowModal(Form56);  // said once: without it
  ASSERT_EQ(screen.messages().size(), 1);
  EXPECT_TRUE(screen.messages()[0].contains(QStringLiteral("не удалось расшифровать")))
      << screen.messages()[0].toStdString();
  EXPECT_FALSE(screen.staleWindowSize);
  // Stops the test before the two sizes are indexed, should a showing not have reached the
  // presenter.
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].width(), sizes[1].width());
  EXPECT_EQ(sizes[0].height(), sizes[1].height());
}

TEST_F(WiFiParamsWindowTest, MenuItemsShowTheWindowsOnTheModelsThatHaveThem) {
  // This model has the WiFi window only, so the other two menu items must be disabled.
  app::ApplyModelRules(QStringLiteral("pRAXILON-5"), false);
  EXPECT_TRUE(Form1->WiFi1->isEnabled());
  EXPECT_FALSE(Form1->VelkorBXR30L1->isEnabled());
  EXPECT_FALSE(Form1->WiFiGPRS1->isEnabled());
  app::ApplyModelRules(QStringLiteral("BXR-30L"), false);
  Form1->WiFi1->trigger();
  Form1->VelkorBXR30L1->trigger();
  Form1->WiFiGPRS1->trigger();
  // The forms are listed in the order in which the items were triggered, which ties each menu item
  // to its window.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form56"), QStringLiteral("Form61"),
                                                 QStringLiteral("Form64")}));
}

}  // namespace
}  // namespace windowtest

// A lost key: the access password kept sealed in qzinit.ini cannot be opened. The user is
// told once which key must be typed again, and no command goes with an empty password in
// its place; a password typed into a window still goes, and so does a script line, which
// carries its own password field.
#include "support/window_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStatusBar>

#include "console/command_test_window.h"
#include "console/script_runner_window.h"
#include "platform/secret.h"
#include "sales/goods_window.h"
#include "session/access_password.h"
#include "status/flash_memory_window.h"

namespace windowtest {
namespace {

class LostKeyTest : public WindowTest {
 protected:
  // Sealed with the user's key, which is then lost.
  QByteArray InitialIni() const override {
    const QString sealed = platform::ProtectSecret(QString::fromLatin1(kPassword));
    EXPECT_TRUE(sealed.startsWith(QStringLiteral("enc1:")));
    EXPECT_TRUE(QFile::remove(KeyFile()));
    return "[Communication]\r\nAccessPassword=" + sealed.toLatin1() + "\r\n";
  }
  static QString KeyFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorza/secret.key"); }
  QStringList Notices() const {
    return presenter_.messages().filter(QStringLiteral("Значение [Communication] AccessPassword"));
  }
  static QString Refusal() {
    return QStringLiteral(
        "Команда не отправлена: пароль доступа [Communication] AccessPassword из qzinit.ini не удалось "
        "расшифровать, пустой пароль вместо него не отправляется. Введите пароль заново.");
  }
};

TEST_F(LostKeyTest, TheUserIsToldOnceAndNoCommandGoesWithAnEmptyPassword) {
  // Every window read the password when it was made: one notice.
  ASSERT_EQ(Notices().size(), 1);
  EXPECT_EQ(Notices()[0], QStringLiteral("Значение [Communication] AccessPassword в файле %1 не удалось расшифровать: "
                                         "файла ключа %2 нет.\nВведите его заново.\n"
                                         "Команды с пустым паролем вместо него не отправляются.\n"
                                         "Окна программы получат новый пароль при следующем запуске, а до тех "
                                         "пор используется пароль, введённый в поле пароля самого окна.")
                              .arg(session::ConfigPath(), KeyFile()));
  EXPECT_EQ(session::DefaultAccessPassword(), QString());
  const QString refusal = Refusal();
  presenter_.clear();
  Form1->Button2Click();  // the register's state, with the default password
  ShowModal(Form7, [] { Form7->Button2->click(); });  // the flash window's edit holds the empty password
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(presenter_.messages().filter(refusal).size(), 2);
  EXPECT_TRUE(Notices().isEmpty());  // said once

  // A password typed into the window goes as typed.
  ShowModal(Form7, [] {
    Form7->Edit3->setText(QString::fromLatin1(kPassword));
    Form7->Button2->click();
  });
  ASSERT_EQ(Requests().size(), 1u);
  EXPECT_EQ(Requests()[0].data, std::string(kPassword) + ";");
}

TEST_F(LostKeyTest, GoodsLoadingEndsAtTheFirstLineWithTheRefusal) {
  presenter_.clear();
  ShowModal(Form20, [] {
    EXPECT_TRUE(Form20->Edit1->text().isEmpty());  // the default it was filled with
    Form20->Memo1->setPlainText(QStringLiteral("1;A;1.00;1;1;\n2;B;2.00;1;1;\n"));
    Form20->Button2->click();
    EXPECT_EQ(Form20->ProgressBar1->value(), 1);
    EXPECT_TRUE(Form20->StatusBar1->currentMessage().isEmpty());
  });
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(presenter_.messages(),
            QStringList{Refusal() + QStringLiteral("\nЗапись прервана на строке 1.\n"
                                                   "Записано строк: 0 из 2, первая не записанная - строка 1.")});
}

// The command test slots and the monitor's own sends put the window's password edit in
// front of the data: an empty one is refused as in every other window. A script line
// carries its own password field and goes as written, and so does its resend.
TEST_F(LostKeyTest, OnlyScriptLinesGoWithAnEmptyPasswordAsWritten) {
  Answer(0x21, "0000");
  const QString script = ws_.Path(QStringLiteral("empty_password.txt"));
  {
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("21;1234567;\n");
  }
  auto pressEnter = [](QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
  };
  const struct {
    const char* name;
    QDialog* window;
    std::function<void()> send;
    std::vector<std::string> sent;
    bool refused;
  } cases[] = {
      {"command test slot", Form14,
       [] {
         EXPECT_TRUE(Form14->Edit5->text().isEmpty());
         Form14->Edit6->setText(QStringLiteral("21"));
         Form14->Edit1->setText(QStringLiteral("7;"));
         Form14->Button1->click();
         EXPECT_TRUE(Form14->Edit3->text().isEmpty());
         EXPECT_FALSE(Form14->SpeedButton2->isEnabled());
       },
       {},
       true},
      {"command test slot, a password typed", Form14,
       [] {
         Form14->Edit5->setText(QString::fromLatin1(kPassword));
         Form14->Button1->click();
         EXPECT_EQ(Form14->Edit3->text(), QStringLiteral("0000"));
       },
       {std::string(kPassword) + ";7;"},
       false},
      {"monitor data edit", Form28,
       [&] {
         EXPECT_TRUE(Form28->Edit2->text().isEmpty());
         Form28->Edit1->setText(QStringLiteral("21"));
         Form28->Edit3->setText(QStringLiteral("8;"));
         pressEnter(Form28->Edit3);
         EXPECT_TRUE(Form28->Edit5->text().isEmpty());
       },
       {},
       true},
      {"script raw line, then the monitor's resend", Form28,
       [&] {
         presenter_.answerFile(script);
         Form28->Button5Click();
         Form28->D();
         presenter_.answer(ui::Reply::Yes);
         Form28->Button9Click();
       },
       {";1234567;", ";1234567;"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    TakeRequests();
    ShowModal(c.window, c.send);
    std::vector<std::string> sent;
    for (const sim::Request& r : TakeRequests()) {
      EXPECT_EQ(r.cmd, 0x21);
      sent.push_back(r.data);
    }
    EXPECT_EQ(sent, c.sent);
    EXPECT_EQ(presenter_.messages().filter(Refusal()).size(), c.refused ? 1 : 0);
  }
}

}  // namespace
}  // namespace windowtest

// A lost key: the access password kept sealed in qzinit.ini cannot be opened. The user is
// told once which key must be typed again, and no command goes with an empty password in
// its place; a password typed into a window still goes.
#include "support/window_fixture.h"

#include "platform/secret.h"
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
};

TEST_F(LostKeyTest, TheUserIsToldOnceAndNoCommandGoesWithAnEmptyPassword) {
  // Every window read the password when it was made: one notice.
  ASSERT_EQ(Notices().size(), 1);
  EXPECT_EQ(Notices()[0], QStringLiteral("Значение [Communication] AccessPassword в файле %1 не удалось расшифровать: "
                                         "файла ключа %2 нет.\nВведите его заново.\n"
                                         "Команды с пустым паролем вместо него не отправляются.")
                              .arg(session::ConfigPath(), KeyFile()));
  EXPECT_EQ(session::DefaultAccessPassword(), QString());
  const QString refusal = QStringLiteral(
      "Команда не отправлена: пароль доступа [Communication] AccessPassword из qzinit.ini не удалось расшифровать, "
      "пустой пароль вместо него не отправляется. Введите пароль заново.");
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

}  // namespace
}  // namespace windowtest

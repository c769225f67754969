// Secrets kept in qzinit.ini that cannot be opened or cannot be sealed: the file keeps
// what it holds until the engineer types a new value, and what the messages say is true.
#include "support/window_fixture.h"

#include <functional>

#include "platform/files.h"
#include "platform/secret.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "support/file_faults.h"
#include "wireless/gprs_module_window.h"
#include "wireless/wifi_params_window.h"

namespace windowtest {
namespace {

class KeptSecretsTest : public WindowTest {
 protected:
  static QString KeyFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorza/secret.key"); }

  // The three secrets as the file keeps them, with the WiFi keys the window writes back
  // as they stand.
  static QByteArray Secrets(const QByteArray& access, const QByteArray& wifi, const QByteArray& pin) {
    return "[Communication]\r\nAccessPassword=" + access +
           "\r\n[Wi-Fi Settings]\r\nSSID=net\r\nAutorizationMode=2\r\nEncryptMode=3\r\nPassword=" + wifi +
           "\r\n[BXR-30L]\r\nProvider=MTX\r\nUSSD=*111#\r\nPinCode=" + pin + "\r\n";
  }

  // What the engineer does with each secret without typing a new one.
  std::vector<std::pair<const char*, std::function<void()>>> Actions() {
    return {
        {"start (access password, SIM PIN)", [] { Form1->FormActivate(); }},
        {"WiFi window opened and closed", [this] { ShowModal(Form56, [] {}); }},
        {"GPRS window opened and closed", [this] { ShowModal(Form61, [] {}); }},
    };
  }
};

TEST_F(KeptSecretsTest, ASealedValueThatCannotBeOpenedStaysByteForByte) {
  WriteIni(Secrets(platform::ProtectSecret(QString::fromLatin1(kPassword)).toLatin1(),
                   platform::ProtectSecret(QStringLiteral("wifipass")).toLatin1(),
                   platform::ProtectSecret(QStringLiteral("4321")).toLatin1()));
  // Another key takes the place of the one they were sealed with.
  testsupport::PutFile(KeyFile(), QByteArray(32, 'k'));
  const QByteArray before = ReadIni();
  for (const auto& [name, act] : Actions()) {
    SCOPED_TRACE(name);
    act();
    EXPECT_EQ(ReadIni(), before);
  }
  // The values the windows showed were said to be unreadable, once each.
  const QStringList unreadable = presenter_.messages().filter(QStringLiteral("другим ключом"));
  ASSERT_EQ(unreadable.size(), 2);
  EXPECT_TRUE(unreadable[0].startsWith(QStringLiteral("Значение [BXR-30L] PinCode"))) << unreadable[0].toStdString();
  EXPECT_TRUE(unreadable[1].startsWith(QStringLiteral("Значение [Wi-Fi Settings] Password")))
      << unreadable[1].toStdString();
  // A value the engineer types replaces the one that cannot be opened.
  ShowModal(Form56, [] { Form56->Edit2->setText(QStringLiteral("fresh")); });
  EXPECT_EQ(session::ReadSecretKey(IniFile(), session::cfg::WiFiPassword), QStringLiteral("fresh"));
  EXPECT_FALSE(ReadIni().contains("fresh"));
}

TEST_F(KeptSecretsTest, AClearValueThatCannotBeSealedIsSaidToStayOncePerStart) {
  WriteIni(Secrets(kPassword, "clearpw", "4321"));
  const QByteArray before = ReadIni();
  // No key can be made: the configuration home is a file.
  const QString home = ws_.Path(QStringLiteral("config-home"));
  testsupport::PutFile(home, "not a folder");
  qputenv("XDG_CONFIG_HOME", home.toUtf8());
  const auto notice = [this](const char* key) {
    return QStringLiteral("Значение %1 в файле %2 не удалось зашифровать: ")
        .arg(QString::fromUtf8(key), IniFile());
  };
  const QString stays =
      QStringLiteral("Оно остаётся в файле открытым текстом, как введено, и используется, пока его не удастся "
      "зашифровать.");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    presenter_.clear();
    for (const auto& [name, act] : Actions()) act();
    EXPECT_EQ(ReadIni(), before);
    const QStringList shown = presenter_.messages();
    if (round == 2) {
      EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
      continue;
    }
    // The start says both of its keys in one message; the WiFi window its own.
    ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
    const QStringList start = shown[0].split(QStringLiteral("\n\n"));
    ASSERT_EQ(start.size(), 2) << shown[0].toStdString();
    EXPECT_TRUE(start[0].startsWith(notice("[Communication] AccessPassword"))) << start[0].toStdString();
    EXPECT_TRUE(start[1].startsWith(notice("[BXR-30L] PinCode"))) << start[1].toStdString();
    EXPECT_TRUE(shown[1].startsWith(notice("[Wi-Fi Settings] Password"))) << shown[1].toStdString();
    for (const QString& part : start + QStringList{shown[1]}) {
      EXPECT_TRUE(part.contains(home)) << part.toStdString();  // why: the key's place
      EXPECT_TRUE(part.endsWith(stays)) << part.toStdString();
    }
  }
  // A password typed into the window is still never written in the clear.
  presenter_.clear();
  ShowModal(Form56, [] { Form56->Edit2->setText(QStringLiteral("typedpw")); });
  EXPECT_FALSE(ReadIni().contains("typedpw"));
  EXPECT_EQ(presenter_.messages().filter(QStringLiteral("Открытым текстом оно не записывается.")).size(), 1);
}

// A clear value that stays clear because the file cannot be written says that it stays in
// the file as written and is used, not that a value was lost; and it is used.
TEST_F(KeptSecretsTest, AClearValueInAFileThatCannotBeWrittenIsSaidToStayAndIsUsed) {
  WriteIni(Secrets(kPassword, "", ""));
  const QByteArray before = ReadIni();
  presenter_.clear();
  {
    testsupport::FileSizeLimit full(static_cast<rlim_t>(before.size()));
    ASSERT_TRUE(full.ok());
    Form1->FormActivate();
  }
  EXPECT_EQ(ReadIni(), before);
  EXPECT_EQ(presenter_.messages(),
            QStringList{QStringLiteral("Значение [Communication] AccessPassword в файле %1 не удалось зашифровать: "
                                       "файл не записывается (%2).\nОно остаётся в файле открытым текстом, как "
                                       "введено, и используется, пока его не удастся зашифровать.")
                            .arg(IniFile(), platform::SystemReason(EFBIG))});
  EXPECT_EQ(session::DefaultAccessPassword(), QString::fromLatin1(kPassword));
}

}  // namespace
}  // namespace windowtest

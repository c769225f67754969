// The WiFi password is kept sealed or not at all: when it cannot be sealed the user is
// told that it was not saved and why, and it never reaches the file in the clear.
#include "wireless_window_fixture.h"

#include "platform/profile.h"
#include "session/config_keys.h"
#include "support/file_faults.h"
#include "wireless/wifi_params_window.h"

namespace windowtest {
namespace {

TEST_F(WirelessWindowTest, APasswordThatCannotBeSealedIsNotSavedAndTheUserIsTold) {
  const QString keyDir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/quorza");
  ASSERT_TRUE(QDir().mkpath(keyDir));
  testsupport::PutFile(keyDir + QStringLiteral("/secret.key"), "short");  // a damaged key
  ShowModal(Form56, [] {
    Form56->Edit1->setText(QStringLiteral("office"));
    Form56->Edit2->setText(QStringLiteral("wifipass"));
  });
  const QString ini = IniFile();
  EXPECT_EQ(session::ReadKey(ini, session::cfg::Ssid), QStringLiteral("office"));
  EXPECT_FALSE(ReadIni().contains("wifipass"));
  EXPECT_FALSE(platform::ReadProfileValue(ini, QStringLiteral("Wi-Fi Settings"), QStringLiteral("Password")));
  ASSERT_EQ(presenter_.messages().size(), 1);
  const QString message = presenter_.lastMessage();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Значение [Wi-Fi Settings] Password не сохранено в файле ") + ini))
      << message.toStdString();
  EXPECT_TRUE(message.contains(keyDir + QStringLiteral("/secret.key"))) << message.toStdString();
  EXPECT_TRUE(message.contains(QStringLiteral("Открытым текстом оно не записывается."))) << message.toStdString();
  EXPECT_EQ(testsupport::FileBytes(keyDir + QStringLiteral("/secret.key")), "short");
}

// With no key to seal with, an empty password hides nothing: it is written as it is,
// and a close with nothing typed says nothing. A typed one is said not to be saved once
// per start.
TEST_F(WirelessWindowTest, WithoutAKeyAnEmptyPasswordIsWrittenAsItIsAndNothingIsSaid) {
  // No key can be made: the configuration home is a file.
  const QString home = ws_.Path(QStringLiteral("config-home"));
  testsupport::PutFile(home, "not a folder");
  qputenv("XDG_CONFIG_HOME", home.toUtf8());
  const QString ini = IniFile();
  for (int close = 1; close <= 2; ++close) {
    SCOPED_TRACE(close);
    ShowModal(Form56, [] { Form56->Edit1->setText(QStringLiteral("office")); });
    EXPECT_EQ(platform::ReadProfileValue(ini, QStringLiteral("Wi-Fi Settings"), QStringLiteral("Password")),
              QString());
    EXPECT_EQ(Messages(), QStringList{});
  }
  for (int close = 1; close <= 2; ++close) {
    SCOPED_TRACE(close);
    ShowModal(Form56, [] { Form56->Edit2->setText(QStringLiteral("wifipass")); });
    EXPECT_FALSE(ReadIni().contains("wifipass"));
    EXPECT_EQ(Messages().filter(QStringLiteral("Открытым текстом оно не записывается.")).size(), close == 1 ? 1 : 0);
  }
}

}  // namespace
}  // namespace windowtest

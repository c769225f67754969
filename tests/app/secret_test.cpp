// The default access password: a setting of qzinit.ini, kept sealed, read in the clear.
#include "fixture.h"

#include <QStyle>

#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/session_state.h"
#include "app/windows.h"
#include "platform/secret.h"

namespace apptest {
namespace {

TEST_F(MainWindowTest, DefaultAccessPasswordSealedClearOrMissing) {
  struct Case {
    const char* name;
    QByteArray stored;  // the value line, or empty for no key
    QString expected;
  };
  const Case cases[] = {
      {"clear", "AccessPassword=123456", "123456"},
      {"sealed", "AccessPassword=" + platform::ProtectSecret("654321").toLatin1(), "654321"},
      {"missing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteIni("[Communication]\r\n" + c.stored + "\r\n");
    EXPECT_EQ(session::DefaultAccessPassword(), c.expected);
    CreateWindows();
    EXPECT_EQ(Form1->Edit6->text(), c.expected);
    EXPECT_EQ(Form1->Edit6->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Form1->Edit6->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form1->Edit6), '*');
    EXPECT_EQ(Form1->DefaultAccessPassword(), c.expected.toStdString());

    // After an activation the value is no longer in the clear, and still reads the same.
    Form1->FormActivate();
    const QByteArray ini = ReadIni();
    EXPECT_FALSE(ini.contains("123456"));
    EXPECT_EQ(ini.contains("AccessPassword=enc1:"), !c.expected.isEmpty());
    EXPECT_EQ(session::DefaultAccessPassword(), c.expected);
    app::DestroyWindows(app::WindowRegistry());
    created_ = false;
  }
}

}  // namespace
}  // namespace apptest

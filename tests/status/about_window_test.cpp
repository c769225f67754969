// The About window: version line, supported models, closing.
#include "support/window_fixture.h"

#include "session/version.h"
#include "link/wrappers.h"
#include "status/about_window.h"

namespace windowtest {
namespace {

using AboutWindowTest = WindowTest;

// The window's texts are checked inside the action given to ShowModal, that is, while the window
// is on screen. The expected version line takes its date from session::BuildDate(), so the test
// does not depend on the day of the build. The modal list then confirms that one window was shown.
TEST_F(AboutWindowTest, ShowsTheVersionLineAndTheModels) {
  ASSERT_NE(Form3, nullptr);
  ShowModal(Form3, [] {
    EXPECT_EQ(Form3->windowTitle(), QStringLiteral("О программе Quorza"));
    EXPECT_EQ(Form3->Label1->text(), QStringLiteral("ПО Quorza (вер. 8.02 от ") + session::BuildDate() + ')');
    EXPECT_EQ(Form3->Label3->text(),
              QStringLiteral("ПО инициализации регистраторов Velkor KT-5602T, KT-V380, \n"
                             " BXR-30,  BXR-30M ,KT-640, KT-57T, KT-270, KT-6284, ГЛД-700+,\n"
                             "KT-404, Velkor KT4870T (в режиме Тервин)."));
    EXPECT_FALSE(Form3->Label2->text().isEmpty());
    EXPECT_EQ(Form3->Button1->text(), QStringLiteral("Закрыть"));
    SaveScreenshot(Form3, QStringLiteral("Form3"));
  });
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form3")});
}

// A model name and a real diagnostic reply are put in place before the window is shown; the line
// must still equal the text taken beforehand.
TEST_F(AboutWindowTest, VersionLineReadsAsTheMainWindowCaptionBeforeAndAfterAConnection) {
  const QString before = Form3->Label1->text();
  EXPECT_EQ(before, Form1->windowTitle());
  Form1->ModelName = QStringLiteral("Velkor KT-V57");
  Form2->LastReply = qzlink::GetDiagnosticInfo(kPassword, nullptr);
  ASSERT_NE(Form2->LastReply, nullptr);
  ShowModal(Form3, [&] { EXPECT_EQ(Form3->Label1->text(), before); });
}

TEST_F(AboutWindowTest, CloseButtonHidesTheWindowAndSendsNothing) {
  ShowModal(Form3, [] {
    ASSERT_TRUE(Form3->isVisible());
    Form3->Button1->click();
    EXPECT_FALSE(Form3->isVisible());
  });
  // Checked after the window has gone, so closing is covered as well.
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace windowtest

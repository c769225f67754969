// The report menu items each show their window.
#include "support/window_fixture.h"

namespace windowtest {
namespace {

// Triggers the report items of the main form's menu one by one and checks that each opens its own
// window without sending the register anything.
class ReportMenuTest : public WindowTest {};

TEST_F(ReportMenuTest, EachItemShowsItsWindow) {
  const struct {
    QAction* TForm1::*item;
    const char* window;
  } cases[] = {{&TForm1::N11, "Form10"}, {&TForm1::N12, "Form23"}, {&TForm1::N13, "Form25"},
               {&TForm1::N14, "Form24"}, {&TForm1::N22, "Form31"}, {&TForm1::Z1, "Form63"}};
  // Items are enabled first because trigger() does nothing on a disabled QAction.
  for (const auto& c : cases) {
    presenter_.clear();
    (Form1->*c.item)->setEnabled(true);
    (Form1->*c.item)->trigger();
    EXPECT_EQ(ModalsShown(), std::vector<QString>{QString::fromLatin1(c.window)});
  }
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace windowtest

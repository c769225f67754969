// Windows whose controls go out of sight while they are open (hidden by the activation for
// the connected model, or by the engineer's choice) open at one size, their form's own,
// every time the main menu opens them, and keep it while the engineer's choice swaps them.
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QSize>
#include <string>
#include <vector>

#include "app/apply_rules.h"

namespace windowtest {
namespace {

std::string SizeText(const QSize& size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

class ReopenedWindowSizeTest : public WindowTest {
 protected:
  static void Connect(const char* model) {
    Form1->ModelName = QString::fromLatin1(model);
    app::ApplyModelRules(Form1->ModelName, false);
  }
};

TEST_F(ReopenedWindowSizeTest, MenuWindowsOpenAtTheirFormsOwnSizeEveryTime) {
  struct Opening {
    const char* model;
    const char* click = nullptr;  // what the engineer clicks while the window is open
  };
  struct Case {
    const char* item;  // the main-menu item that opens the window
    int window;
    std::vector<Opening> openings;
  };
  const Case cases[] = {
      // The ДОЛМ row: hidden, hidden, shown, hidden.
      {"N8", 21, {{"Velkor KT-V1"}, {"Velkor KT-V1"}, {"Velkor eKT-3691"}, {"Velkor KT-V1"}}},
      // The small-font and 57 mm boxes: one hidden, the other, both, the first.
      {"N19", 26, {{"Velkor BXR-30"}, {"Velkor KT-V1"}, {""}, {"Velkor BXR-30"}}},
      // The report by number, then by date again: one of the two boxes is hidden.
      {"N13", 25, {{"", "RadioGroup1Item1"}, {""}, {"", "RadioGroup1Item0"}, {""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Form") + std::to_string(c.window) + " by " + c.item);
    auto* window = qobject_cast<QDialog*>(app::WindowByNumber(c.window));
    ASSERT_NE(window, nullptr);
    auto* item = Form1->findChild<QAction*>(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    std::vector<QSize> sizes;
    std::vector<QSize> afterClicks;
    const char* click = nullptr;
    OnModal(window, [&] {
      sizes.push_back(window->size());
      if (click == nullptr) return;
      auto* button = window->findChild<QAbstractButton*>(QString::fromLatin1(click));
      ASSERT_NE(button, nullptr) << click;
      button->click();
      ui::ProcessMessages();
      afterClicks.push_back(window->size());
    });
    for (const Opening& opening : c.openings) {
      Connect(opening.model);
      click = opening.click;
      item->trigger();
    }
    ASSERT_EQ(sizes.size(), c.openings.size());
    // The windows are new to the test: the first opening is laid out from the form alone.
    const std::string own = SizeText(sizes[0]);
    for (size_t i = 1; i < sizes.size(); ++i)
      EXPECT_EQ(SizeText(sizes[i]), own) << "opening " << i + 1 << " with \"" << c.openings[i].model << "\"";
    // Nor does what the engineer clicks while it is open change its size.
    for (const QSize& size : afterClicks) EXPECT_EQ(SizeText(size), own) << "after a click";
  }
}

}  // namespace
}  // namespace windowtest

// Click and double-click handlers on a label, in the order the original class library
// gives them: a double-click runs the click handler first (its first press), then the
// double-click handler.
#pragma once

#include <functional>

class QLabel;

namespace ui {

void OnLabelClicks(QLabel* label, std::function<void()> click, std::function<void()> doubleClick);

}  // namespace ui

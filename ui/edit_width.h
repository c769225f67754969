// Line edits wide enough for the texts a window puts into them.
#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// Raises the edit's minimum width so that `text` shows whole in it (the window's layout
// makes room); a wider minimum is kept.
void HoldWholeText(QLineEdit* edit, const QString& text);

}  // namespace ui

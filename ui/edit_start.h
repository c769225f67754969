// Line edits that show the start of a text longer than they are wide.
#pragma once

class QLineEdit;

namespace ui {

// From now on every text the program sets into the edit shows from its first character,
// and the whole text is the edit's tool tip, below the tool tip the edit had, if any.
// What the engineer types stays where typed.
void ShowTextFromStart(QLineEdit* edit);

}  // namespace ui

// Whether a line edit shows its text from the first character. Header only.
#pragma once

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace testsupport {

// True when the cursor stands at the first character and that character is in view (a
// paint scrolls the text so that the cursor shows).
inline bool ShowsTextFromStart(QLineEdit* edit) {
  edit->grab();
  const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  return edit->cursorPosition() == 0 && edit->contentsRect().contains(cursor.center());
}

// Brings the page of a page control that holds `widget` to the front, as the engineer
// would before reading it.
inline void RevealPage(QWidget* widget) {
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    QWidget* stack = w->parentWidget();
    if (stack == nullptr || !qobject_cast<QStackedWidget*>(stack)) continue;
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
  }
}

}  // namespace testsupport

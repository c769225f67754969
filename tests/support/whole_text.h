// Whether a line edit shows the whole of its text, or only a part it scrolled to.
// Header only.
#pragma once

#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace testsupport {

// How far the cursor travels on screen from the text's end to its start. A paint scrolls
// the text so that the cursor shows: at the end first, as setText leaves it.
inline int CursorTravel(QLineEdit* edit) {
  const auto cursorX = [edit] {
    edit->grab();
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
  };
  edit->end(false);
  const int end = cursorX();
  edit->home(false);
  return end - cursorX();
}

// True when nothing of the text is out of view: the cursor travels as far as in an edit
// of the same font that is wide enough for any text.
inline bool ShowsWholeText(QLineEdit* edit) {
  QLineEdit wide;
  wide.setFont(edit->font());
  wide.setText(edit->text());
  wide.resize(2000, wide.sizeHint().height());
  const int position = edit->cursorPosition();
  const bool whole = CursorTravel(edit) == CursorTravel(&wide);
  edit->setCursorPosition(position);
  return whole;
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

#include "ui/edit_start.h"

#include <QLineEdit>

namespace ui {

void ShowTextFromStart(QLineEdit* edit) {
  const auto show = [edit](const QString& text) {
    edit->setToolTip(text);
    // setText clears the modified flag and leaves the cursor at the end; typing sets the flag.
    if (!edit->isModified()) edit->setCursorPosition(0);
  };
  show(edit->text());
  QObject::connect(edit, &QLineEdit::textChanged, edit, show);
}

}  // namespace ui

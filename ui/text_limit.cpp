/*
 * Cuts a memo's text back to maxChars UTF-16 units after every change; maxChars must not be
 * negative.
 */
#include "ui/text_limit.h"

#include <QPlainTextEdit>
#include <algorithm>
#include <QTextCursor>

namespace ui {

void LimitLength(QPlainTextEdit* memo, int maxChars) {
  QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxChars] {
    const QString text = memo->toPlainText();
    if (text.size() <= maxChars) return;
    // setPlainText sends the cursor to the start, so its place is saved, capped at the new end.
    // The nested textChanged finds the text short enough and returns.
    const int position = std::min(memo->textCursor().position(), maxChars);
    memo->setPlainText(text.left(maxChars));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(position);
    memo->setTextCursor(cursor);
  });
}

}  // namespace ui

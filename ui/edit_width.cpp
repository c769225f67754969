#include "ui/edit_width.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <algorithm>

namespace ui {

namespace {

// The size hint of a line edit holds this many 'x'; the rest of it is frame and margins.
constexpr int kHintChars = 17;
// Beside the text: the cursor, and the pixel the edit keeps free after it.
constexpr int kCursorRoom = 2;

}  // namespace

void HoldWholeText(QLineEdit* edit, const QString& text) {
  edit->ensurePolished();
  const QFontMetrics metrics = edit->fontMetrics();
  const int chrome = edit->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * kHintChars;
  const int width = chrome + metrics.horizontalAdvance(text) + kCursorRoom;
  edit->setMinimumWidth(std::max(edit->minimumWidth(), width));
}

}  // namespace ui

// A maximum length for a memo (QPlainTextEdit has none): text past it is cut off.
#pragma once

class QPlainTextEdit;

namespace ui {

void LimitLength(QPlainTextEdit* memo, int maxChars);

}  // namespace ui

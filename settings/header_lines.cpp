/*
 * Holds the rules for receipt lines without any access to widgets or the register; a line's
 * parameter is carried as its display text and recognised by comparing the whole text.
 */
#include "settings/header_lines.h"

namespace settings {

QString NotWrittenText() { return QStringLiteral("не записывать"); }
QString SingleWidthText() { return QStringLiteral("одинарная ширина"); }
QString DoubleWidthText() { return QStringLiteral("двойная ширина"); }

QString ParamForHeadFoot(int headFootParam) {
  if (headFootParam == 1) return SingleWidthText();
  if (headFootParam == 2) return DoubleWidthText();
  return NotWrittenText();
}

QString NextParam(const QString& param) {
  if (param == NotWrittenText()) return SingleWidthText();
  if (param == SingleWidthText()) return DoubleWidthText();
  if (param == DoubleWidthText()) return NotWrittenText();
  return param;
}

std::optional<int> WidthFlagOf(const QString& param) {
  if (param == NotWrittenText()) return std::nullopt;
  return param == SingleWidthText() ? 0 : 1;
}

std::string CenterLine(std::string text, int width, bool doubleWidth) {
  // The bytes are compared as unsigned: with a signed char, Cyrillic letters (80h and above) would
  // be negative and trimmed as blanks.
  size_t first = 0;
  while (first < text.size() && static_cast<unsigned char>(text[first]) <= 0x20) ++first;
  size_t last = text.size();
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20) --last;
  text = text.substr(first, last - first);
  if (text.empty()) return text;
  const long long half = static_cast<long long>(text.size()) / 2;
  // With a width of 42 and 11 bytes, half is 5: a single-width line gets 21 - 5 = 16 blanks, a
  // double-width one 10 - 5 = 5.
  long long pad = (doubleWidth ? width / 4 : width / 2) - half;
  if (pad < 0) pad = 0;
  return std::string(static_cast<size_t>(pad), ' ') + text;
}

bool CounterIsOver(int count, int lineWidth, const QString& param) {
  // With a width of 42, a double-width row warns from 22 characters on.
  return count > lineWidth || (count > lineWidth / 2 && param == DoubleWidthText());
}

}  // namespace settings

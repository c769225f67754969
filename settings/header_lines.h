// Receipt header and advertising lines: the line parameter texts, their cycle and
// width flag, and the centring of a line against the characters per line.
#pragma once

#include <QString>
#include <optional>
#include <string>

namespace settings {

// The parameter texts of a line.
QString NotWrittenText();    // "не записывать"
QString SingleWidthText();   // "одинарная ширина"
QString DoubleWidthText();   // "двойная ширина"

// The parameter that activation puts into every row: 1 single, 2 double, else not written.
QString ParamForHeadFoot(int headFootParam);
// The next parameter of the cycle; any other text is returned unchanged.
QString NextParam(const QString& param);
// The width flag of a parameter: 0 single, 1 double, none for "не записывать" (a line
// that is skipped). Any other text counts as double, as a line that is not single.
std::optional<int> WidthFlagOf(const QString& param);

// Centres a Windows-1251 text: bytes of 20h and below are trimmed from both ends, then
// (width / 2 or width / 4 for a double-width line) - length / 2 blanks, never fewer than
// none, are put in front. An empty text stays empty.
std::string CenterLine(std::string text, int width, bool doubleWidth);

// The character counter's warning: more than the line width, or more than half of it
// on a double-width row.
bool CounterIsOver(int count, int lineWidth, const QString& param);

}  // namespace settings

// Checks of typed values before a handler sends its first command. A failing check
// shows a message naming the field and the handler sends nothing.
#pragma once

#include <QString>
#include <optional>

namespace session {

// A value that goes into a data text as one parameter: refused when it holds ';', CR,
// LF or a character below 20h.
bool IsSafeParam(const QString& value);
// The same, showing "Недопустимый символ в поле "<field>" ..." when refused.
bool CheckParam(const QString& value, const QString& field);
// A text that goes out as one parameter but may hold ';' (a printed line): refused when
// it holds CR, LF or a character below 20h.
bool IsSafeText(const QString& value);
// The same, showing "Недопустимый символ в поле "<field>" ..." when refused.
bool CheckText(const QString& value, const QString& field);
// A value's length in Windows-1251 bytes within `maxBytes`; else a message naming the field.
bool CheckParamLength(const QString& value, int maxBytes, const QString& field);

// A whole decimal integer (an optional sign and digits, no blanks) within [min, max];
// else a message naming the field and none.
std::optional<long long> CheckInteger(const QString& text, long long min, long long max, const QString& field);
// A decimal number with '.' (or ',') as separator; else a message naming the field.
std::optional<double> CheckNumber(const QString& text, const QString& field);

// The messages.
QString BadCharMessage(const QString& field);
QString ControlCharMessage(const QString& field);
QString TooLongMessage(const QString& field, int maxBytes);
QString BadNumberMessage(const QString& field);

}  // namespace session

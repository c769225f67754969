/*
 * Checks typed values before they are used in commands. The Is functions only test, while the
 * Check functions also show a message naming the field, so a caller that gets false or nullopt can
 * simply stop.
 */
#include "session/input_check.h"

#include "platform/cp1251.h"
#include "platform/format.h"
#include "ui/presenter.h"

namespace session {

bool IsSafeText(const QString& value) {
  for (const QChar c : value)
    if (c.unicode() < 0x20) return false;
  return true;
}

bool IsSafeParam(const QString& value) { return IsSafeText(value) && !value.contains(QLatin1Char(';')); }

QString BadCharMessage(const QString& field) {
  return QStringLiteral("Недопустимый символ в поле \"") + field +
         QStringLiteral("\": символ ';' и управляющие символы не допускаются!");
}

QString ControlCharMessage(const QString& field) {
  return QStringLiteral("Недопустимый символ в поле \"") + field +
         QStringLiteral("\": управляющие символы не допускаются!");
}

QString TooLongMessage(const QString& field, int maxBytes) {
  return QStringLiteral("Слишком длинное значение поля \"") + field + QStringLiteral("\": не более ") +
         QString::number(maxBytes) + QStringLiteral(" символов!");
}

QString BadNumberMessage(const QString& field) {
  return QStringLiteral("Неверное значение поля \"") + field + QStringLiteral("\"!");
}

bool CheckParam(const QString& value, const QString& field) {
  if (IsSafeParam(value)) return true;
  ui::ShowMessage(BadCharMessage(field));
  return false;
}

bool CheckText(const QString& value, const QString& field) {
  if (IsSafeText(value)) return true;
  ui::ShowMessage(ControlCharMessage(field));
  return false;
}

bool CheckParamLength(const QString& value, int maxBytes, const QString& field) {
  // The limit is counted in Windows-1251 bytes after conversion, not in the characters of the
  // QString.
  if (static_cast<int>(platform::ToCp1251(value).size()) <= maxBytes) return true;
  ui::ShowMessage(TooLongMessage(field, maxBytes));
  return false;
}

std::optional<long long> CheckInteger(const QString& text, long long min, long long max, const QString& field) {
  const std::optional<long long> value = platform::ParseIntStrict(text);
  // Both bounds are allowed: with 0 to 99, the text 99 passes and 100 is refused with the same
  // message as text that is no number.
  if (value && *value >= min && *value <= max) return value;
  ui::ShowMessage(BadNumberMessage(field));
  return std::nullopt;
}

std::optional<double> CheckNumber(const QString& text, const QString& field) {
  QString dotted = text.trimmed();
  // Accepts a decimal comma by turning it into a point before parsing, so 12,5 is read as 12.5. No
  // range is checked here, so limits are up to the caller.
  dotted.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<double> value = platform::ParseFloatStrict(dotted);
  if (value) return value;
  ui::ShowMessage(BadNumberMessage(field));
  return std::nullopt;
}

}  // namespace session

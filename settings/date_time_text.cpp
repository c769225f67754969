/*
 * Converts between Qt dates or times and the register's fixed-width digit texts, refusing a
 * malformed text instead of repairing it.
 */
#include "settings/date_time_text.h"

#include <QTime>

namespace settings {

namespace {

// True for an empty text too, so callers test the length first.
bool AllDigits(const QString& text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

int TwoDigits(const QString& text, int at) { return text.mid(at, 2).toInt(); }

}  // namespace

QString DateToDdMmYy(const QDate& date) {
  return QStringLiteral("%1%2%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year() % 100, 2, 10, QLatin1Char('0'));
}

std::optional<QDate> ParseDdMmYy(const QString& text) {
  if (text.size() != 6 || !AllDigits(text)) return std::nullopt;
  // QDate takes year, month, day, the reverse of the text's order. "310225" becomes 31 February
  // 2025, which isValid() then rejects.
  const QDate date(2000 + TwoDigits(text, 4), TwoDigits(text, 2), TwoDigits(text, 0));
  if (!date.isValid()) return std::nullopt;
  return date;
}

bool IsValidHhMm(const QString& text) {
  if (text.size() != 4 || !AllDigits(text)) return false;
  // "2359" passes; "2400" fails on the hours and "1260" on the minutes.
  return TwoDigits(text, 0) <= 23 && TwoDigits(text, 2) <= 59;
}

QString TimeToHhMm(const QTime& time) {
  return QStringLiteral("%1%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// Unlike the parsers above it ignores whatever follows the digits: " 2;" gives 2, while "7" gives
// nothing.
std::optional<int> DecimalPointPosition(const QString& text) {
  const QString field = text.trimmed();
  int digits = 0;
  while (digits < field.size() && field[digits] >= QLatin1Char('0') && field[digits] <= QLatin1Char('9')) ++digits;
  if (digits == 0) return std::nullopt;
  bool ok = false;
  const int value = field.left(digits).toInt(&ok);
  // ok is false when the run of digits is too long for an int.
  if (!ok || value > 3) return std::nullopt;
  return value;
}

}  // namespace settings

/*
 * Turns the register's reply fields, and the schedule and log texts, into the strings, numbers and
 * bytes that the diagnostic windows show, send or write to a file. Nothing is kept between calls,
 * so the functions may be called in any order, except that the file bytes are meant to come from a
 * list of lines. Fields may be shorter than expected or empty: substring starts are guarded, so a
 * short field gives a shorter text instead of an exception. Conversion to and from Windows-1251
 * happens where bytes meet QString.
 */
#include "network/diagnostic_texts.h"

#include <algorithm>

#include "platform/cp1251.h"

namespace network {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `position` counts from 1. The clamp to text.size() turns a position past the end into an append,
// since std::string::insert throws beyond the end.
void InsertAt(std::string& text, size_t position, char c) {
  text.insert(std::min(position - 1, text.size()), 1, c);
}

}  // namespace

std::string ModemDateTime(std::string_view field) {
  std::string text(field);
  // The insertions run from right to left so that each leaves the positions still to come
  // unchanged: "0102030405" becomes "01-02-03 04:05". An empty field gives ": --".
  InsertAt(text, 9, ':');
  InsertAt(text, 7, ' ');
  InsertAt(text, 5, '-');
  InsertAt(text, 3, '-');
  return text;
}

uint8_t ModemStateByte(std::string_view field) {
  const int high = field.size() > 0 ? HexDigit(field[0]) : 0;
  const int low = field.size() > 1 ? HexDigit(field[1]) : 0;
  // "A5" gives 10 * 16 + 5 = 165.
  return static_cast<uint8_t>(high * 16 + low);
}

std::string ModemReportText(std::string_view password) { return std::string(password) + ";"; }

std::string ModemReportText(std::string_view password, bool print) {
  return std::string(password) + (print ? ";1;" : ";0;");
}

std::optional<QString> EventDateCell(std::string_view field) {
  // The size test comes first because substr throws when its start lies beyond the end.
  const std::string_view year = field.size() > 4 ? field.substr(4, 2) : std::string_view();
  if (year.empty()) return std::nullopt;
  int value = 0;
  for (char c : year) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  const QString text = platform::FromCp1251(field.substr(0, 2)) + QLatin1Char('.') +
                       platform::FromCp1251(field.substr(std::min<size_t>(2, field.size()), 2)) + QLatin1Char('.');
  // The two year digits count from 2000: "050324" gives "05.03.2024".
  return text + QString::number(value + 2000);
}

QString EventTimeCell(std::string_view field) {
  return platform::FromCp1251(field.substr(0, 2)) + QLatin1Char(':') +
         platform::FromCp1251(field.substr(std::min<size_t>(2, field.size()), 2));
}

std::optional<std::string> EventTimeParam(const QString& masked) {
  QString text = masked;
  // Unfilled mask places go first, so "_9:05" is judged as "9:05" and gives "0905".
  text.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon < 0) return std::nullopt;
  const QString hour = text.left(colon);
  const QString minute = text.mid(colon + 1);
  auto digits = [](const QString& s) {
    for (QChar c : s)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
  };
  if (hour.isEmpty() || hour.size() > 2 || !digits(hour)) return std::nullopt;
  if (minute.size() != 2 || !digits(minute)) return std::nullopt;
  return (hour.size() == 1 ? QLatin1String("0") + hour : hour).toStdString() + minute.toStdString();
}

QString EventStartTimeText(int hour, int minute) {
  return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

long long LeadingNumber(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  // The sign is stepped over whether it is '-' or '+'; only '-' sets the flag.
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  long long value = 0;
  for (; i < field.size() && IsDigit(field[i]); ++i) {
    // Tested before the multiplication, so value never exceeds 1000000000009; a longer run of
    // digits yields its leading part.
    if (value > 100000000000LL) break;  // far beyond any log; stop before overflow
    value = value * 10 + (field[i] - '0');
  }
  return negative ? -value : value;
}

std::string LogValue(std::string_view field, bool trim) {
  // The unsigned cast matters: where char is signed, Cyrillic Windows-1251 bytes are negative and
  // would be trimmed as if they were below 33.
  if (trim) {
    while (!field.empty() && static_cast<unsigned char>(field.front()) < 33) field.remove_prefix(1);
    while (!field.empty() && static_cast<unsigned char>(field.back()) < 33) field.remove_suffix(1);
  }
  std::string out(field);
  // A separator or line break inside a value would otherwise add a column or a line to the log.
  for (char& c : out)
    if (c == ';' || c == '\r' || c == '\n') c = ' ';
  return out;
}

std::string InternalLogLine(const std::array<std::string_view, 11>& fields) {
  std::string line;
  // Fields 2 and 3 are left out of the line; trimming starts at field 6.
  for (int i : {0, 1, 4, 5, 6, 7, 8, 9, 10}) {
    line += LogValue(fields[static_cast<size_t>(i)], i >= 6);
    line += ';';
  }
  return line;
}

QStringList MemoLines(const QString& text) {
  if (text.isEmpty()) return {};
  QStringList lines = text.split(QLatin1Char('\n'));
  // Only one empty piece is dropped: "a\n" gives one line, while "a\n\n" gives "a" and an empty
  // line.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

QByteArray InternalLogFileBytes(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) {
    out += QByteArray::fromStdString(platform::ToCp1251(line));
    out += "\r\n";
  }
  return out;
}

}  // namespace network

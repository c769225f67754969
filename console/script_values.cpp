/*
 * Converts script values from text to numbers and back, expands date-time formats and computes the
 * numbered script operations. ComputeOperation picks a helper by operation number; the arithmetic
 * helpers convert their operands with ScriptToInt or ScriptToFloat, and results pass through
 * Stored, which applies the length limit. Failures travel in the outcome's kind, not as
 * exceptions. Operation 11 goes to ScriptFormatDateTime, which offers each position of the format
 * to the Write helpers in turn; some of them call it back for compound forms.
 */
#include "console/script_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace console {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters where char is signed: Windows-1251 Cyrillic bytes would be negative there and
// count as blanks without it.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Folds ASCII letters only, so Cyrillic bytes come back unchanged whatever the C locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Padded(int value, int width) { return platform::FormatC("%0*d", width, value); }

// January is entry 0, so callers subtract 1 from Qt's month. The local statics convert the names
// once, at the first call, and the returned reference stays valid afterwards.
const std::array<std::string, 12>& MonthNames(bool shortForm) {
  static const std::array<std::string, 12> longNames = {
      platform::Utf8ToCp1251("Январь"), platform::Utf8ToCp1251("Февраль"), platform::Utf8ToCp1251("Март"),
      platform::Utf8ToCp1251("Апрель"), platform::Utf8ToCp1251("Май"), platform::Utf8ToCp1251("Июнь"),
      platform::Utf8ToCp1251("Июль"), platform::Utf8ToCp1251("Август"), platform::Utf8ToCp1251("Сентябрь"),
      platform::Utf8ToCp1251("Октябрь"), platform::Utf8ToCp1251("Ноябрь"), platform::Utf8ToCp1251("Декабрь")};
  static const std::array<std::string, 12> shortNames = {
      platform::Utf8ToCp1251("янв"), platform::Utf8ToCp1251("фев"), platform::Utf8ToCp1251("мар"),
      platform::Utf8ToCp1251("апр"), platform::Utf8ToCp1251("май"), platform::Utf8ToCp1251("июн"),
      platform::Utf8ToCp1251("июл"), platform::Utf8ToCp1251("авг"), platform::Utf8ToCp1251("сен"),
      platform::Utf8ToCp1251("окт"), platform::Utf8ToCp1251("ноя"), platform::Utf8ToCp1251("дек")};
  return shortForm ? shortNames : longNames;
}

// Monday first, as Qt numbers the days (1..7).
const std::array<std::string, 7>& DayNames(bool shortForm) {
  static const std::array<std::string, 7> longNames = {
      platform::Utf8ToCp1251("понедельник"), platform::Utf8ToCp1251("вторник"), platform::Utf8ToCp1251("среда"),
      platform::Utf8ToCp1251("четверг"), platform::Utf8ToCp1251("пятница"), platform::Utf8ToCp1251("суббота"),
      platform::Utf8ToCp1251("воскресенье")};
  static const std::array<std::string, 7> shortNames = {
      platform::Utf8ToCp1251("Пн"), platform::Utf8ToCp1251("Вт"), platform::Utf8ToCp1251("Ср"),
      platform::Utf8ToCp1251("Чт"), platform::Utf8ToCp1251("Пт"), platform::Utf8ToCp1251("Сб"),
      platform::Utf8ToCp1251("Вс")};
  return shortForm ? shortNames : longNames;
}

// How many times the (case-insensitive) letter c repeats from position i.
std::size_t RunLength(std::string_view f, std::size_t i, char c) {
  std::size_t n = 0;
  while (i + n < f.size() && Lower(f[i + n]) == c) ++n;
  return n;
}

// The word must be in lower case, as only f is folded. i must not exceed f.size(), or the unsigned
// subtraction wraps.
bool StartsWithNoCase(std::string_view f, std::size_t i, std::string_view word) {
  if (f.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (Lower(f[i + k]) != word[k]) return false;
  return true;
}

}  // namespace

// Only spaces are skipped in front, not tabs, and a blank after the sign or the digits refuses the
// text. The magnitude is gathered in 64 bits without its sign, so that -2147483648 can be read.
std::optional<int32_t> ScriptToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return std::nullopt;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!IsDigit(text[i])) return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Stopping inside the loop keeps a long row of digits from overflowing value. The bound is one
    // above the 32-bit maximum because 2147483648 is valid with a minus; the test after the loop
    // refuses it without one.
    if (value > 0x80000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) return std::nullopt;
  return static_cast<int32_t>(value);
}

// Checks the whole syntax by hand, then lets std::from_chars compute the value. That function
// ignores the locale, so the separator is "." on every system.
std::optional<double> ScriptToFloat(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  bool negative = false;
  // The sign is taken off here because std::from_chars does not accept a leading "+".
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view body = text.substr(i);
  // Digits with at most one '.', then an optional exponent: nothing else (no "inf", no hex).
  std::size_t k = 0, digits = 0;
  while (k < body.size() && IsDigit(body[k])) ++k, ++digits;
  if (k < body.size() && body[k] == '.') {
    ++k;
    while (k < body.size() && IsDigit(body[k])) ++k, ++digits;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." and an empty text do
  // not. It also ensures that plain is not empty when its front is read below.
  if (digits == 0) return std::nullopt;
  if (k < body.size() && (body[k] == 'e' || body[k] == 'E')) {
    ++k;
    if (k < body.size() && (body[k] == '+' || body[k] == '-')) ++k;
    std::size_t expDigits = 0;
    while (k < body.size() && IsDigit(body[k])) ++k, ++expDigits;
    if (expDigits == 0) return std::nullopt;
  }
  if (k != body.size()) return std::nullopt;
  std::string plain(body);
  if (plain.front() == '.') plain.insert(plain.begin(), '0');
  double value = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  // A value out of range is reported through ec, so "1e999" gives nothing instead of infinity.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::string ScriptFloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Also catches negative zero, which %G would write as "-0".
  if (value == 0) return "0";
  std::string text = platform::FormatC("%.15G", value);
  const std::size_t e = text.find('E');
  if (e == std::string::npos) return text;
  // "1.5E+20" -> "1.5E20", "1E-05" -> "1E-5".
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  const bool negative = !exponent.empty() && exponent.front() == '-';
  if (!exponent.empty() && (exponent.front() == '+' || exponent.front() == '-')) exponent.erase(0, 1);
  while (exponent.size() > 1 && exponent.front() == '0') exponent.erase(0, 1);
  return mantissa + "E" + (negative ? "-" : "") + exponent;
}

namespace {

// Quoted text of a date-time format ('...' or "...", to its closing quote or the end),
// written as it stands; the characters it used (0 when f[i] opens no quote).
std::size_t WriteQuoted(std::string_view f, std::size_t i, std::string& out) {
  const char quote = f[i];
  if (quote != '"' && quote != '\'') return 0;
  const std::size_t close = f.find(quote, i + 1);
  const std::size_t end = close == std::string_view::npos ? f.size() : close;
  out.append(f.substr(i + 1, end - i - 1));
  // The closing quote counts as used only when there is one: 'at' uses 4 characters, an unclosed
  // 'at uses the 3 that are left.
  return end == f.size() ? end - i : end + 1 - i;
}

// "am/pm", "a/p" and "ampm": the half of the day; the characters used (0 for none).
std::size_t WriteHalfDay(std::string_view f, std::size_t i, const QTime& t, std::string& out) {
  const bool morning = t.hour() < 12;
  if (StartsWithNoCase(f, i, "am/pm")) {
    out += morning ? "am" : "pm";
    return 5;
  }
  if (StartsWithNoCase(f, i, "a/p")) {
    out += morning ? "a" : "p";
    return 3;
  }
  if (StartsWithNoCase(f, i, "ampm")) {
    out += morning ? "AM" : "PM";
    return 4;
  }
  return 0;
}

// A run of n date letters lc ("c", "d", "m", "y"); the characters used (0 when lc is no
// date letter). "m" right after an hour means minutes.
std::size_t WriteDateLetters(char lc, std::size_t n, const QDateTime& when, bool afterHour, std::string& out) {
  const QDate d = when.date();
  switch (lc) {
    case 'c':
      // The "/" comes out as ".", as in 05.03.2024. The nested formats hold neither "c" nor a run
      // of five "d", so the recursion ends after one level.
      out += ScriptFormatDateTime("dd/mm/yyyy", when);
      // A time of exactly midnight is left out, so only the date is written then.
      if (when.time() != QTime(0, 0)) out.append(" ").append(ScriptFormatDateTime("h:nn:ss", when));
      return 1;
    case 'd':
      if (n == 1) out += std::to_string(d.day());
      else if (n == 2) out += Padded(d.day(), 2);
      else if (n == 3) out += DayNames(true)[static_cast<std::size_t>(d.dayOfWeek() - 1)];
      else if (n == 4) out += DayNames(false)[static_cast<std::size_t>(d.dayOfWeek() - 1)];
      else if (n == 5) out += ScriptFormatDateTime("dd/mm/yyyy", when);
      else out += ScriptFormatDateTime("d mmmm yyyy", when);
      // Letters beyond the sixth stay for the next round of the caller's loop: seven "d" write the
      // long date and then the day number.
      return std::min<std::size_t>(n, 6);
    case 'm': {
      const std::size_t take = std::min<std::size_t>(n, 4);
      const int minute = when.time().minute();
      // Only "m" and "mm" can turn into minutes; three or four letters give a month name even
      // after an hour.
      if (afterHour && take <= 2) out += take == 1 ? std::to_string(minute) : Padded(minute, 2);
      else if (take == 1) out += std::to_string(d.month());
      else if (take == 2) out += Padded(d.month(), 2);
      else out += MonthNames(take == 3)[static_cast<std::size_t>(d.month() - 1)];
      return take;
    }
    case 'y':
      // The whole run is used whatever its length: for 2024, "y" and "yy" give 24, three or more
      // letters give 2024.
      out += n <= 2 ? Padded(d.year() % 100, 2) : Padded(d.year(), 4);
      return n;
    default:
      return 0;
  }
}

// A run of n time letters lc ("h", "n", "s", "z", "t"); the characters used (0 when lc
// is no time letter).
std::size_t WriteTimeLetters(char lc, std::size_t n, const QDateTime& when, std::string& out) {
  const QTime t = when.time();
  // Shared by hours, minutes and seconds: at 9 o'clock "h" gives 9 and "hh" gives 09. At most two
  // letters are used; the rest of a longer run is read as a new field.
  auto oneOrTwo = [&](int value) {
    out += n == 1 ? std::to_string(value) : Padded(value, 2);
    return std::min<std::size_t>(n, 2);
  };
  switch (lc) {
    case 'h': return oneOrTwo(t.hour());
    case 'n': return oneOrTwo(t.minute());
    case 's': return oneOrTwo(t.second());
    case 'z':
      out += n >= 3 ? Padded(t.msec(), 3) : std::to_string(t.msec());
      return n >= 3 ? 3 : 1;
    case 't':
      out += ScriptFormatDateTime(n >= 2 ? "h:nn:ss" : "h:nn", when);
      return std::min<std::size_t>(n, 2);
    default:
      return 0;
  }
}

}  // namespace

// Each Write helper appends its text and returns how many format characters it used, 0 meaning
// that the position is not its own, so i advances on every round. At 14:05, "hh:mm" writes 14,
// copies the colon and, with afterHour still set, writes the minutes 05.
std::string ScriptFormatDateTime(std::string_view f, const QDateTime& when) {
  std::string out;
  bool afterHour = false;  // "m" right after an hour means minutes
  std::size_t i = 0;
  while (i < f.size()) {
    // Quoted text is tried first so that letters inside it are not taken for fields.
    if (const std::size_t used = WriteQuoted(f, i, out)) {
      i += used;
      continue;
    }
    // Tried before the date letters: otherwise the "a" of "ampm" would be copied and its "m" read
    // as the month.
    if (const std::size_t used = WriteHalfDay(f, i, when.time(), out)) {
      i += used;
      continue;
    }
    const char lc = Lower(f[i]);
    const std::size_t n = RunLength(f, i, lc);
    if (const std::size_t used = WriteDateLetters(lc, n, when, afterHour, out)) {
      i += used;
      afterHour = false;
    } else if (const std::size_t used = WriteTimeLetters(lc, n, when, out)) {
      i += used;
      // The flag outlives separators, quoted text and half-day marks; the next date or time field
      // sets it anew. In "h:n m" the "n" clears it, so the "m" is the month.
      afterHour = lc == 'h';
    } else {
      out += lc == '/' ? '.' : f[i];
      ++i;
    }
  }
  return out;
}

// Operations 7, 8 and 14 to 16 are listed although they compute with numbers: a text that does not
// convert ends as NotANumber in ComputeOperation.
bool OperationAllowsText(int operation) {
  switch (operation) {
    case 5: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 16: case 17:
      return true;
    default:
      return false;
  }
}

namespace {

OperOutcome Failed(OperOutcome::Kind kind) { return {kind, {}}; }
OperOutcome Stored(std::string value) {
  // The common limit for results; helpers that could build a very long text also test the length
  // beforehand.
  if (value.size() > kMaxValueLength) return Failed(OperOutcome::TooLong);
  return {OperOutcome::Stored, std::move(value)};
}
OperOutcome Kept() { return {OperOutcome::Kept, {}}; }

// Both operands converted (ScriptToInt or ScriptToFloat); false when either does not.
template <typename T, typename Convert>
bool BothOperands(const OperInput& in, Convert convert, T& a, T& b) {
  const auto x = convert(in.a);
  const auto y = convert(in.b);
  // Both conversions are checked before either output is written, so a and b keep their values on
  // failure.
  if (!x || !y) return false;
  a = *x;
  b = *y;
  return true;
}

bool IntOperands(const OperInput& in, int64_t& a, int64_t& b) { return BothOperands(in, ScriptToInt, a, b); }
bool FloatOperands(const OperInput& in, double& a, double& b) { return BothOperands(in, ScriptToFloat, a, b); }

// 0 to 4: sum, difference, product, quotient and remainder of two integers (64-bit
// results of 32-bit operands: none overflows).
OperOutcome IntegerArithmetic(int operation, const OperInput& in) {
  int64_t a = 0, b = 0;
  if (!IntOperands(in, a, b)) return Failed(OperOutcome::NotANumber);
  switch (operation) {
    // The result may leave the 32-bit range: 2147483647 + 1 is stored as "2147483648", which
    // ScriptToInt refuses if it comes back as an operand.
    case 0: return Stored(std::to_string(a + b));
    case 1: return Stored(std::to_string(a - b));
    case 2: return Stored(std::to_string(a * b));
    default: break;
  }
  if (b == 0) return Failed(OperOutcome::DivisionByZero);
  // Division truncates toward zero and the remainder takes the sign of a: -7 and 2 give -3 and -1.
  // In 64 bits, -2147483648 divided by -1 is also well defined.
  return Stored(std::to_string(operation == 3 ? a / b : a % b));
}

// 6 and 14 to 16: quotient, product, sum and difference of two floating-point numbers.
OperOutcome FloatArithmetic(int operation, const OperInput& in) {
  double x = 0, y = 0;
  if (!FloatOperands(in, x, y)) return Failed(OperOutcome::NotANumber);
  switch (operation) {
    case 6:
      if (y == 0) return Failed(OperOutcome::DivisionByZero);
      // An overflow is stored as "INF" or "-INF", which ScriptToFloat refuses if it comes back as
      // an operand.
      return Stored(ScriptFloatText(x / y));
    case 14: return Stored(ScriptFloatText(x * y));
    case 15: return Stored(ScriptFloatText(x + y));
    default: return Stored(ScriptFloatText(x - y));
  }
}

// 7: a random integer from a to b.
OperOutcome RandomNumber(const OperInput& in) {
  int64_t a = 0, b = 0;
  if (!IntOperands(in, a, b)) return Failed(OperOutcome::NotANumber);
  const int64_t n = b - a + 1;
  // When b is one below a, n is 0 and the remainder below would divide by zero, so a is the
  // result.
  if (n == 0) return Stored(std::to_string(a));
  const int64_t r = in.random ? in.random() : std::rand();
  // With a = 5, b = 10 and r = 20, n is 6, 20 % 6 is 2 and the result is 7.
  return Stored(std::to_string(a + r % n));
}

// 8: b copies of the character with code a.
OperOutcome CharacterCopies(const OperInput& in) {
  int64_t a = 0, b = 0;
  if (!IntOperands(in, a, b)) return Failed(OperOutcome::NotANumber);
  // Tested before the string is built, so a huge count allocates nothing.
  if (b > static_cast<int64_t>(kMaxValueLength)) return Failed(OperOutcome::TooLong);
  // Only the low byte of the code counts: 321 gives the character 65, "A". A zero or negative
  // count gives an empty text, not a failure.
  return Stored(b > 0 ? std::string(static_cast<std::size_t>(b), static_cast<char>(a & 0xFF)) : std::string());
}

// 5: a followed by b.
OperOutcome Concatenation(const OperInput& in) {
  if (in.a.size() + in.b.size() > kMaxValueLength) return Failed(OperOutcome::TooLong);
  return Stored(std::string(in.a) + std::string(in.b));
}

// 12: characters 5-6, 3-4 and 1-2 of a.
OperOutcome YearMonthDay(const OperInput& in) {
  // "050324" becomes "240305". The bounds test is needed because substr throws when its start lies
  // past the end; a part missing from a short text is left empty.
  auto part = [&](std::size_t from) { return from < in.a.size() ? std::string(in.a.substr(from, 2)) : std::string(); };
  return Stored(part(4) + part(2) + part(0));
}

// 17: character b of a, counted from 1.
OperOutcome CharacterAt(const OperInput& in) {
  const auto n = ScriptToInt(in.b);
  if (!n) return Failed(OperOutcome::NotANumber);
  // A position outside the text gives an empty result rather than a failure. Testing for values
  // below 1 first keeps a negative number out of the unsigned cast.
  if (*n < 1 || static_cast<std::size_t>(*n) > in.a.size()) return Stored({});
  return Stored(std::string(1, in.a[static_cast<std::size_t>(*n - 1)]));
}

// 18: status byte a (0 to 5) of the last reply, bit 7 set.
OperOutcome StatusByte(const OperInput& in) {
  const auto n = ScriptToInt(in.a);
  if (!n) return Failed(OperOutcome::NotANumber);
  // An index outside 0 to 5 leaves the result variable as it was, whereas a missing reply empties
  // it.
  if (*n < 0 || *n > 5) return Kept();
  if (!in.reply) return Stored({});
  // A status byte of 05h becomes 85h and is stored as "85".
  return Stored(platform::FormatC("%02X", in.reply->StatusBytes[static_cast<std::size_t>(*n)] | 0x80));
}

}  // namespace

OperOutcome ComputeOperation(int operation, const OperInput& in) {
  switch (operation) {
    case 0: case 1: case 2: case 3: case 4:
      return IntegerArithmetic(operation, in);
    case 5: return Concatenation(in);
    case 6: case 14: case 15: case 16:
      return FloatArithmetic(operation, in);
    case 7: return RandomNumber(in);
    case 8: return CharacterCopies(in);
    // The length is in bytes, which equals characters in Windows-1251.
    case 9: return Stored(std::to_string(in.a.size()));
    // Compared as text, byte for byte, so "1" and "01" are not equal.
    case 10: return Stored(in.a == in.b ? "1" : "0");
    case 11: return Stored(ScriptFormatDateTime(in.a, in.now));
    case 12: return YearMonthDay(in);
    case 13: return Stored(in.a.empty() ? "0" : "1");
    case 17: return CharacterAt(in);
    case 18: return StatusByte(in);
    default: return Kept();
  }
}

}  // namespace console

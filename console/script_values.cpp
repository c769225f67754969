#include "console/script_values.h"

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
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Padded(int value, int width) { return platform::FormatC("%0*d", width, value); }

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

bool StartsWithNoCase(std::string_view f, std::size_t i, std::string_view word) {
  if (f.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (Lower(f[i + k]) != word[k]) return false;
  return true;
}

}  // namespace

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
    if (value > 0x80000000LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> ScriptToFloat(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::string_view body = text.substr(i);
  // Digits with at most one '.', then an optional exponent: nothing else (no "inf", no hex).
  std::size_t k = 0, digits = 0;
  while (k < body.size() && IsDigit(body[k])) ++k, ++digits;
  if (k < body.size() && body[k] == '.') {
    ++k;
    while (k < body.size() && IsDigit(body[k])) ++k, ++digits;
  }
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
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value)) return std::nullopt;
  return negative ? -value : value;
}

std::string ScriptFloatText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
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

std::string ScriptFormatDateTime(std::string_view f, const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  std::string out;
  bool afterHour = false;  // "m" right after an hour means minutes
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    const char lc = Lower(c);
    if (c == '"' || c == '\'') {
      const std::size_t close = f.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? f.size() : close;
      out.append(f.substr(i + 1, end - i - 1));
      i = end == f.size() ? end : end + 1;
      continue;
    }
    if (StartsWithNoCase(f, i, "am/pm")) {
      out += t.hour() < 12 ? "am" : "pm";
      i += 5;
      continue;
    }
    if (StartsWithNoCase(f, i, "a/p")) {
      out += t.hour() < 12 ? "a" : "p";
      i += 3;
      continue;
    }
    if (StartsWithNoCase(f, i, "ampm")) {
      out += t.hour() < 12 ? "AM" : "PM";
      i += 4;
      continue;
    }
    const std::size_t n = RunLength(f, i, lc);
    switch (lc) {
      case 'c':
        out += ScriptFormatDateTime("dd/mm/yyyy", when);
        if (t != QTime(0, 0)) out += " " + ScriptFormatDateTime("h:nn:ss", when);
        i += 1;
        afterHour = false;
        continue;
      case 'd':
        if (n == 1) out += std::to_string(d.day());
        else if (n == 2) out += Padded(d.day(), 2);
        else if (n == 3) out += DayNames(true)[static_cast<std::size_t>(d.dayOfWeek() - 1)];
        else if (n == 4) out += DayNames(false)[static_cast<std::size_t>(d.dayOfWeek() - 1)];
        else if (n == 5) out += ScriptFormatDateTime("dd/mm/yyyy", when);
        else out += ScriptFormatDateTime("d mmmm yyyy", when);
        i += std::min<std::size_t>(n, 6);
        afterHour = false;
        continue;
      case 'm': {
        const std::size_t take = std::min<std::size_t>(n, 4);
        if (afterHour && take <= 2) {
          out += take == 1 ? std::to_string(t.minute()) : Padded(t.minute(), 2);
        } else if (take == 1) {
          out += std::to_string(d.month());
        } else if (take == 2) {
          out += Padded(d.month(), 2);
        } else {
          out += MonthNames(take == 3)[static_cast<std::size_t>(d.month() - 1)];
        }
        i += take;
        afterHour = false;
        continue;
      }
      case 'y':
        out += n <= 2 ? Padded(d.year() % 100, 2) : Padded(d.year(), 4);
        i += n;
        afterHour = false;
        continue;
      case 'h':
        out += n == 1 ? std::to_string(t.hour()) : Padded(t.hour(), 2);
        i += std::min<std::size_t>(n, 2);
        afterHour = true;
        continue;
      case 'n':
        out += n == 1 ? std::to_string(t.minute()) : Padded(t.minute(), 2);
        i += std::min<std::size_t>(n, 2);
        afterHour = false;
        continue;
      case 's':
        out += n == 1 ? std::to_string(t.second()) : Padded(t.second(), 2);
        i += std::min<std::size_t>(n, 2);
        afterHour = false;
        continue;
      case 'z':
        out += n >= 3 ? Padded(t.msec(), 3) : std::to_string(t.msec());
        i += n >= 3 ? 3 : 1;
        afterHour = false;
        continue;
      case 't':
        out += ScriptFormatDateTime(n >= 2 ? "h:nn:ss" : "h:nn", when);
        i += std::min<std::size_t>(n, 2);
        afterHour = false;
        continue;
      case '/':
        out += '.';
        ++i;
        continue;
      default:
        out += c;
        ++i;
        continue;
    }
  }
  return out;
}

bool OperationAllowsText(int operation) {
  switch (operation) {
    case 5: case 7: case 8: case 9: case 10: case 11: case 12:
    case 14: case 15: case 16: case 17:
      return true;
    default:
      return false;
  }
}

OperOutcome ComputeOperation(int operation, const OperInput& in) {
  OperOutcome out;
  auto stored = [&](std::string value) {
    out.kind = OperOutcome::Stored;
    out.value = std::move(value);
    return out;
  };
  auto fail = [&](OperOutcome::Kind kind) {
    out.kind = kind;
    return out;
  };
  auto ints = [&](int64_t& a, int64_t& b) {
    const auto x = ScriptToInt(in.a);
    const auto y = ScriptToInt(in.b);
    if (!x || !y) return false;
    a = *x;
    b = *y;
    return true;
  };
  auto floats = [&](double& a, double& b) {
    const auto x = ScriptToFloat(in.a);
    const auto y = ScriptToFloat(in.b);
    if (!x || !y) return false;
    a = *x;
    b = *y;
    return true;
  };
  int64_t a = 0, b = 0;
  double x = 0, y = 0;
  switch (operation) {
    case 0: case 1: case 2: case 3: case 4:
      if (!ints(a, b)) return fail(OperOutcome::NotANumber);
      if ((operation == 3 || operation == 4) && b == 0) return fail(OperOutcome::DivisionByZero);
      if (operation == 0) return stored(std::to_string(a + b));
      if (operation == 1) return stored(std::to_string(a - b));
      if (operation == 2) return stored(std::to_string(a * b));
      return stored(std::to_string(operation == 3 ? a / b : a % b));
    case 5:
      return stored(std::string(in.a) + std::string(in.b));
    case 6:
      if (!floats(x, y)) return fail(OperOutcome::NotANumber);
      if (y == 0) return fail(OperOutcome::DivisionByZero);
      return stored(ScriptFloatText(x / y));
    case 7: {
      if (!ints(a, b)) return fail(OperOutcome::NotANumber);
      const int64_t n = b - a + 1;
      if (n == 0) return stored(std::to_string(a));
      const int64_t r = in.random ? in.random() : std::rand();
      return stored(std::to_string(a + r % n));
    }
    case 8: {
      if (!ints(a, b)) return fail(OperOutcome::NotANumber);
      return stored(b > 0 ? std::string(static_cast<std::size_t>(b), static_cast<char>(a & 0xFF)) : std::string());
    }
    case 9:
      return stored(std::to_string(in.a.size()));
    case 10:
      return stored(in.a == in.b ? "1" : "0");
    case 11:
      return stored(ScriptFormatDateTime(in.a, in.now));
    case 12: {
      auto part = [&](std::size_t from) {
        return from < in.a.size() ? std::string(in.a.substr(from, 2)) : std::string();
      };
      return stored(part(4) + part(2) + part(0));
    }
    case 13:
      return stored(in.a.empty() ? "0" : "1");
    case 14: case 15: case 16:
      if (!floats(x, y)) return fail(OperOutcome::NotANumber);
      return stored(ScriptFloatText(operation == 14 ? x * y : operation == 15 ? x + y : x - y));
    case 17: {
      const auto n = ScriptToInt(in.b);
      if (!n) return fail(OperOutcome::NotANumber);
      if (*n < 1 || static_cast<std::size_t>(*n) > in.a.size()) return stored({});
      return stored(std::string(1, in.a[static_cast<std::size_t>(*n - 1)]));
    }
    case 18: {
      const auto n = ScriptToInt(in.a);
      if (!n) return fail(OperOutcome::NotANumber);
      if (*n < 0 || *n > 5) return out;
      if (!in.reply) return stored({});
      return stored(platform::FormatC("%02X", in.reply->StatusBytes[static_cast<std::size_t>(*n)] | 0x80));
    }
    default:
      return out;
  }
}

}  // namespace console

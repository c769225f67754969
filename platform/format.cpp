#include "platform/format.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "platform/cp1251.h"

namespace platform {
namespace {

// The "C" numeric locale, made once and kept for the life of the process.
locale_t CNumeric() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

// Switches the calling thread to the C locale for the life of a scope.
class CLocaleScope {
 public:
  CLocaleScope() : previous_(uselocale(CNumeric())) {}
  ~CLocaleScope() { uselocale(previous_); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t previous_;
};

std::string FormatV(const char* fmt, va_list args) {
  CLocaleScope scope;
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text without blanks around it, as 8-bit bytes.
std::string Trimmed(const QString& text) { return ToCp1251(text.trimmed()); }

// Optional sign then decimal digits from s[i]; the value saturates at the limits.
// Sets digits to the number of digits taken and returns the index after them.
size_t ScanDecimal(const std::string& s, size_t i, long long& value, int& digits, bool& overflow) {
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long acc = 0;
  const unsigned long long limit =
      negative ? 1ULL + static_cast<unsigned long long>(std::numeric_limits<long long>::max())
               : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  digits = 0;
  overflow = false;
  for (; i < s.size() && IsDigit(s[i]); ++i, ++digits) {
    const unsigned d = static_cast<unsigned>(s[i] - '0');
    if (acc > (limit - d) / 10) {
      overflow = true;
      acc = limit;
    } else {
      acc = acc * 10 + d;
    }
  }
  if (negative)
    value = acc == limit ? std::numeric_limits<long long>::min() : -static_cast<long long>(acc);
  else
    value = static_cast<long long>(acc);
  return i;
}

// The whole of s is one decimal integer: an optional sign and digits, nothing else.
std::optional<long long> WholeDecimal(const std::string& s) {
  long long value = 0;
  int digits = 0;
  bool overflow = false;
  const size_t end = ScanDecimal(s, 0, value, digits, overflow);
  if (digits == 0 || overflow || end != s.size()) return std::nullopt;
  return value;
}

// Whether s is a plain decimal number: sign, digits with an optional '.' part, and an
// optional exponent; at least one digit before the exponent.
bool IsPlainFloat(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.')
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int expDigits = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == s.size();
}

}  // namespace

std::string FormatC(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string out = FormatV(fmt, args);
  va_end(args);
  return out;
}

QString FormatQ(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string out = FormatV(fmt, args);
  va_end(args);
  return FromCp1251(out);
}

std::optional<long long> ParseIntStrict(const QString& text) { return WholeDecimal(ToCp1251(text)); }

std::optional<long long> ParseIntTrimmed(const QString& text) { return WholeDecimal(Trimmed(text)); }

std::optional<double> ParseFloatStrict(const QString& text) {
  const std::string s = Trimmed(text);
  if (!IsPlainFloat(s)) return std::nullopt;
  const double value = strtod_l(s.c_str(), nullptr, CNumeric());
  if (value == std::numeric_limits<double>::infinity() || value == -std::numeric_limits<double>::infinity())
    return std::nullopt;
  return value;
}

std::optional<long long> ParseHexStrict(const QString& text) {
  const std::string s = Trimmed(text);
  if (s.empty()) return std::nullopt;
  unsigned long long acc = 0;
  for (char c : s) {
    const int d = HexValue(c);
    if (d < 0) return std::nullopt;
    if (acc > (static_cast<unsigned long long>(std::numeric_limits<long long>::max()) >> 4))
      return std::nullopt;
    acc = (acc << 4) | static_cast<unsigned>(d);
  }
  return static_cast<long long>(acc);
}

long long ParseIntLenient(const QString& text) {
  const std::string s = ToCp1251(text);
  size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  long long value = 0;
  int digits = 0;
  bool overflow = false;
  ScanDecimal(s, i, value, digits, overflow);
  return digits == 0 ? 0 : value;
}

double ParseFloatLenient(const QString& text) {
  const std::string s = ToCp1251(text);
  return strtod_l(s.c_str(), nullptr, CNumeric());
}

void ForceCNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace platform

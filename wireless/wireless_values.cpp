/*
 * Builds the WiFi parameter text and turns reply fields into numbers, percentages and a speed,
 * without touching a widget. The field parsers return an empty optional for text they cannot read,
 * so a caller can tell a missing value from a real 0. RouterLinkQuality relies on the strict
 * WholeNumber, DecodeGprsInfo on the lenient LeadingHex. The functions share no state and can be
 * called in any order.
 */
#include "wireless/wireless_values.h"

#include <cctype>
#include <limits>

#include "platform/format.h"

namespace wireless {

namespace {

QString JoinParams(const WiFiParams& p, const QString& password) {
  return p.ssid + QLatin1Char(';') + QString::number(p.authMode) + QLatin1Char(';') + QString::number(p.encryptMode) +
         QLatin1Char(';') + password + QLatin1Char(';');
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

QString WiFiParamText(const WiFiParams& p) { return JoinParams(p, p.password); }

QString MaskedWiFiParamText(const WiFiParams& p) {
  return JoinParams(p, QString(p.password.size(), QLatin1Char('*')));
}

int ModeIndex(const QString& text, int count) {
  const long long n = platform::ParseIntLenient(text);
  return n >= 0 && n < count ? static_cast<int>(n) : -1;
}

std::optional<long long> WholeNumber(std::string_view field) {
  size_t i = 0;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) ++i;
  if (i == field.size()) return std::nullopt;
  long long value = 0;
  for (size_t k = i; k < field.size(); ++k) {
    const char c = field[k];
    if (c < '0' || c > '9') return std::nullopt;
    // Tested before multiplying, since signed overflow is undefined. The sign is applied only at
    // the end, so the lowest long long, whose magnitude does not fit, gives none.
    if (value > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return field[0] == '-' ? -value : value;
}

std::optional<int> RouterLinkQuality(std::string_view field) {
  const size_t percent = field.find('%');
  if (percent == std::string_view::npos) return std::nullopt;
  // "75%" gives 75; "%" alone gives none, because WholeNumber refuses an empty text.
  const std::optional<long long> n = WholeNumber(field.substr(0, percent));
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<long long> LeadingHex(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && std::isspace(static_cast<unsigned char>(field[i]))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
  // The prefix is skipped only when a hex digit follows: "0x1F" gives 31, while "0x" stops at the
  // x and gives 0.
  if (i + 2 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X') &&
      HexDigit(field[i + 2]) >= 0)
    i += 2;
  long long value = 0;
  bool any = false;
  for (; i < field.size() && HexDigit(field[i]) >= 0; ++i) {
    any = true;
    // Up to this limit value * 16 + 15 still fits in long long.
    if (value > (std::numeric_limits<long long>::max() >> 4)) return std::nullopt;
    value = value * 16 + HexDigit(field[i]);
  }
  if (!any) return std::nullopt;
  return negative ? -value : value;
}

int GprsQualityPercent(long long quality) {
  // The 128-bit product cannot overflow, whatever LeadingHex returned; results beyond int are
  // clamped below.
  const __int128 percent = static_cast<__int128>(quality) * 25 / 8;  // quality / 32 * 100, toward zero
  if (percent > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (percent < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(percent);
}

GprsInfo DecodeGprsInfo(const std::array<std::string_view, 5>& fields) {
  GprsInfo info;
  for (size_t i = 0; i < fields.size(); ++i) info.fields[i] = LeadingHex(fields[i]);
  return info;
}

std::optional<long long> EchoSpeed(long long volume, long long timeMs) {
  if (timeMs <= 0 || volume < 0) return std::nullopt;
  // Multiplying first keeps small volumes from truncating to 0: 100 bytes in 400 ms give 250.
  const __int128 speed = static_cast<__int128>(volume) * 1000 / timeMs;
  if (speed > std::numeric_limits<long long>::max()) return std::nullopt;
  return static_cast<long long>(speed);
}

}  // namespace wireless

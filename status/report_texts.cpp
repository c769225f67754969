// What the report windows make of typed values and replies.
#include "status/report_texts.h"

#include <limits>

#include "platform/format.h"

namespace status {

// Turns reply fields, dates and typed text into plain values for the report windows, each function
// on its own and with no shared state; a flag field that does not read 1 gives false and an
// unusable report number gives nothing.
bool ResourceFlagSet(std::string_view field) {
  long long value = 0;
  size_t digits = 0;
  for (char c : field) {
    if (c < '0' || c > '9') break;
    if (value <= 1) value = value * 10 + (c - '0');  // past 1 it can never read 1 again
    ++digits;
  }
  return digits > 0 && value == 1;
}

QString DateToDdMmYy(const QDate& date) { return date.toString(QStringLiteral("ddMMyy")); }

QString DefaultLastGoodsCode(const QString& versionText, const QString& priorityLevel) {
  const bool wide = versionText == QLatin1String("2.02") || versionText == QLatin1String("2.03") ||
                    versionText == QLatin1String("3.00") || priorityLevel == QLatin1String("high");
  return wide ? QStringLiteral("99999999999999") : QStringLiteral("999999999");
}

std::optional<int> ParseReportNumber(const QString& text) {
  const std::optional<long long> value = platform::ParseIntStrict(text);
  // The parsed value is 64 bits wide, so "2147483648" is turned down here instead of changing its
  // value in the cast.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

}  // namespace status

#include "sales/amount_text.h"

#include "platform/format.h"

namespace sales {

std::optional<double> TextToAmount(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  if (std::optional<double> dotted = platform::ParseFloatStrict(text)) return dotted;
  // The text read with ',' as the separator: a '.' is then no separator.
  if (text.contains(QLatin1Char('.'))) return std::nullopt;
  QString comma = text;
  comma.replace(QLatin1Char(','), QLatin1Char('.'));
  return platform::ParseFloatStrict(comma);
}

}  // namespace sales

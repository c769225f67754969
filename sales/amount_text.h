// Amounts typed by the engineer: '.' as the decimal separator first, then ','.
#pragma once

#include <QString>
#include <optional>

namespace sales {

// The amount of a text; none for an empty text or one that is no number either way.
// Parsing never depends on or changes the program's separator, which stays '.'.
std::optional<double> TextToAmount(const QString& text);

}  // namespace sales

/*
 * Turns the register's model text into widths and flags by case-sensitive tests, and reply fields
 * into bounded numbers. ModelRulesFor gathers the model decisions into one value, taking the width
 * from LineWidthForModel and the family from IsModemFamilyModel. Nothing here keeps state or
 * touches a window; applying the results is left to the caller. Order matters in the width rules:
 * special models return at once, and for the others the last matching base test decides.
 */
#include "session/model_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "platform/cp1251.h"
#include "platform/format.h"

namespace session {

namespace {

bool Has(const QString& model, const char* text) { return model.contains(QLatin1String(text)); }

bool IsOneOf(const QString& model, std::initializer_list<const char*> texts) {
  for (const char* text : texts)
    if (model == QLatin1String(text)) return true;
  return false;
}

// The width the model numbers give; the last test that holds wins.
int BaseWidth(const QString& model) {
  int width = 40;
  if (Has(model, "5602")) width = 38;
  if (Has(model, "BXR-30")) width = 32;
  // Not redundant with the starting value: a text holding both "5602" and "380" goes from 38 back
  // to 40 here.
  if (Has(model, "380")) width = 40;
  if (Has(model, "4870")) width = 36;
  if (Has(model, "404")) width = 32;
  return width;
}

}  // namespace

bool IsModemFamilyModel(const QString& model) {
  if (Has(model, "5602")) return true;
  // "BXR-30" is also a substring of "BXR-30M" and "BXR-30L", so those two have to be excluded by
  // name.
  return Has(model, "BXR-30") && !Has(model, "BXR-30M") && !Has(model, "BXR-30L");
}

int LineWidthForModel(const QString& model, bool narrow) {
  // Only the first of these that holds applies, over the base width.
  if (Has(model, "LS-07")) return 32;
  if (Has(model, "6293")) return narrow ? 42 : 44;
  // Stands before the base width, so a text with "640" gets 48 or 42 even if a BaseWidth test such
  // as "404" would match it too.
  if (Has(model, "640")) return narrow ? 42 : 48;
  if (Has(model, "Velkor KT-V57") || Has(model, "Velkor KT-270") || Has(model, "eKT-3691")) return narrow ? 40 : 42;
  return BaseWidth(model);
}

ModelRuleState ModelRulesFor(const QString& model, bool narrow) {
  ModelRuleState s;
  s.wifiGprsTestEnabled = Has(model, "404") || Has(model, "BXR-30L");
  s.wifiEnabled = Has(model, "404") || Has(model, "pRAXILON") || Has(model, "BXR-30L");
  s.bxr30lEnabled = Has(model, "BXR-30L");
  s.terkVisible = Has(model, "GLD-700+");
  s.dolmVisible = Has(model, "eKT-3691");
  s.lineWidth = LineWidthForModel(model, narrow);
  s.modemFamily = IsModemFamilyModel(model);
  // When neither this whole-text match nor paper57 below holds, the optional stays empty, which is
  // different from false: the control is then left as it is.
  if (model == QLatin1String("Velkor BXR-30")) s.smallFontVisible = true;
  const bool paper57 = IsOneOf(model, {"Velkor KT-V1", "Velkor KT-V57", "Velkor KT-640", "Velkor KT-270",
                                       "Velkor WP-270", "Velkor KT-6284", "BXR-30L", "BXR-30M"}) ||
                       Has(model, "eKT-3691");
  if (paper57) s.smallFontVisible = false;
  s.paper57Visible = paper57;
  s.rzq = Has(model, "RZQ");
  return s;
}

// The 0.0 that VersionNumberOf gives for unreadable text counts as below the limit; 5.02 itself
// does not.
bool VersionDisablesLateItems(double version) { return 5.02 > version; }

QString VersionTextFor(int override, const QString& reported, const QString& previous) {
  static const std::array<const char*, 4> kFixed = {"2.01", "2.02", "3.00", "3.01"};
  if (override == -1) return reported;
  if (override >= 0 && override < static_cast<int>(kFixed.size())) return QLatin1String(kFixed[override]);
  // Reached for 4 and above and for negatives other than -1, so an unknown override never indexes
  // the table.
  return previous;
}

double VersionNumberOf(const QString& text) { return platform::ParseFloatStrict(text).value_or(0.0); }

int DecimalFieldOf(const qzlink::TReply& reply, int field) {
  const long long value = platform::ParseIntLenient(platform::FromCp1251(reply.Field(field)));
  // Clamping comes before the cast so that a large number can't wrap: a parsed 3000000000 becomes
  // 2147483647.
  return static_cast<int>(
      std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

long long PaperFlagsOf(const qzlink::TReply& reply) {
  const std::string_view text = reply.Field(3);
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  long long value = 0;
  // A value past what the flags can hold keeps only its low digits' bits.
  for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    // Works because ASCII digits sort below the letters and tolower has already folded A-F: 'c'
    // gives 12.
    const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
    // Masking on each round keeps the next shift from overflowing. "1A4" builds up as 1h, 1Ah,
    // 1A4h, while the nine digits "123456789" end as 23456789h.
    value = ((value << 4) | digit) & 0xFFFFFFFFLL;
  }
  return value;
}

// Field text "C0" has the bit set and means narrow; "80" does not.
bool NarrowPaperOf(const qzlink::TReply& reply) { return (PaperFlagsOf(reply) & 0x40) != 0; }

// The position in kRates is the result, so its order must match the window's list: 9600 gives 6
// and 115200 gives 10.
std::optional<int> BaudIndexOf(long long baud) {
  static const std::array<long long, 11> kRates = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (size_t i = 0; i < kRates.size(); ++i)
    if (kRates[i] == baud) return static_cast<int>(i);
  return std::nullopt;
}

QString PaperWarning(bool narrow) {
  return narrow ? QStringLiteral("Внимание! В параметрах устройства выбрана узкая лента")
                : QStringLiteral("Внимание! В параметрах устройства выбрана широкая лента");
}

}  // namespace session

// Service counters: 88h writes one.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

// Accepts an optional sign followed by 1 to 18 digits and nothing else. The limit of 18 keeps
// value * 10 + digit within long long, so the loop needs no overflow check. "-12" starts at index
// 1 and gives -12; "", "+" and "1 2" give nothing.
std::optional<long long> ParseDecimal(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  long long value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return text[0] == '-' ? -value : value;
}

namespace {

// Fields: password; counter number; value.
Reply SetServiceCounter(Register& reg, const Request& request) {
  const std::vector<std::string> fields = SplitFields(request.data);
  // A missing field becomes empty text, which ParseDecimal refuses, so it is answered as a format
  // error.
  auto counter = ParseDecimal(fields.size() > 1 ? fields[1] : std::string());
  if (!counter) return MakeReply(reg, {}, FieldFormatCode(2));
  RegisterState& state = reg.State();
  // Must precede the cast to size_t below, which would turn -1 into a huge index.
  if (*counter < 0 || *counter >= static_cast<long long>(state.serviceCounters.size())) {
    return MakeReply(reg, {}, FieldRangeCode(2));
  }
  auto value = ParseDecimal(fields.size() > 2 ? fields[2] : std::string());
  if (!value) return MakeReply(reg, {}, FieldFormatCode(3));
  state.serviceCounters[static_cast<size_t>(*counter)] = *value;
  return MakeReply(reg);
}

}  // namespace

void RegisterServiceCommands(Register& reg) { reg.On(0x88, SetServiceCounter); }

}  // namespace sim

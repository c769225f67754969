// Decimal point of sums: 49h sets the digits after it (0..3), 4Ah reads them.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Fields: password; digits after the decimal point.
Reply SetDecimalPoint(Register& reg, const Request& request) {
  const std::vector<std::string> fields = SplitFields(request.data);
  auto position = ParseDecimal(fields.size() > 1 ? fields[1] : std::string());
  if (!position) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*position < 0 || *position > 3) return MakeReply(reg, {}, FieldRangeCode(2));
  reg.State().decimalPoint = static_cast<int>(*position);
  return MakeReply(reg);
}

Reply GetDecimalPoint(Register& reg, const Request&) {
  return MakeReply(reg, std::to_string(reg.State().decimalPoint) + ";");
}

}  // namespace

void RegisterDecimalPointCommands(Register& reg) {
  reg.On(0x49, SetDecimalPoint);
  reg.On(0x4A, GetDecimalPoint);
}

}  // namespace sim

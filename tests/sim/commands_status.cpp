// Status, reports and service: 88h writes a service counter.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Fields: password; counter number; value.
Reply SetServiceCounter(Register& reg, const Request& request) {
  const Fields fields(request);
  auto counter = fields.Int(1);
  if (!counter) return MakeReply(reg, {}, FieldFormatCode(2));
  RegisterState& state = reg.State();
  if (*counter < 0 || *counter >= static_cast<long long>(state.service.serviceCounters.size())) {
    return MakeReply(reg, {}, FieldRangeCode(2));
  }
  auto value = fields.Int(2);
  if (!value) return MakeReply(reg, {}, FieldFormatCode(3));
  state.service.serviceCounters[static_cast<size_t>(*counter)] = *value;
  return MakeReply(reg);
}

}  // namespace

void RegisterStatusCommands(Register& reg) {
  reg.On(0x88, SetServiceCounter);
  RegisterReportCommands(reg);
}

}  // namespace sim

// Status, reports and service.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

void RegisterStatusCommands(Register& reg) {
  RegisterServiceCommands(reg);
  RegisterReportCommands(reg);
}

}  // namespace sim

// The sales area's commands.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

void RegisterSalesCommands(Register& reg) {
  RegisterGoodsCommands(reg);
}

}  // namespace sim

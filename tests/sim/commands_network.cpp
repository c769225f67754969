// The network area's commands.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

void RegisterNetworkCommands(Register& reg) { (void)reg; }

}  // namespace sim

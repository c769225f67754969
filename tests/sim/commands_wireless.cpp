// The wireless area's commands.
#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

void RegisterWirelessCommands(Register& reg) { (void)reg; }

}  // namespace sim

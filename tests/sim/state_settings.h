// Device settings and fiscal data: clock, decimal point and what the settings windows
// program and read back.
#pragma once

#include <cstdint>

namespace sim {

struct SettingsState {
  // Register clock: seconds added to the host's clock (set by command 20h).
  int64_t clockOffsetSec = 0;
  int decimalPoint = 2;  // digits after the decimal point in sums
};

}  // namespace sim

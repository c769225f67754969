// Status, reports and service: service counters and what reports and service windows
// read back.
#pragma once

#include <array>
#include <cstdint>

namespace sim {

struct ServiceState {
  // Service counters written by command 88h: index -> value.
  std::array<int64_t, 32> serviceCounters{};
};

}  // namespace sim

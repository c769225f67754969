// Status, reports and service: service counters and what reports and service windows
// read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct ServiceState {
  // Service counters written by command 88h: index -> value.
  std::array<int64_t, 32> serviceCounters{};
};

// Reports (A0h..A6h, EFh) and the non-fiscal receipt they are printed in (60h, 65h).
struct ReportsState {
  // What A0h answers: six permission flags, emergency resets, free fiscal reports, shift
  // opening date and time, free goods records, free receipts.
  std::vector<std::string> resources{"1", "0", "0", "1", "1", "0", "2", "1784", "171226", "0905", "9873", "45210"};
  int zReportNumber = 41;  // number of the last Z report
  // The command codes of the reports printed, in order.
  std::vector<uint8_t> printed;
};

}  // namespace sim

// Status, reports and service: service counters and what reports and service windows
// read back.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// The maintenance reminder, the printed info reports and the flash memory.
struct ServiceToolsState {
  // Message lines collected by 34h (line kind 0 starts afresh).
  std::vector<std::string> reminderLines;
  // The reminder set by 35h and read by 36h.
  std::string reminderPassword;  // checked against 35h's old password when not empty
  std::string reminderDate = "010126";
  long long reminderDays = 0;
  int reminderMask = 0;
  // Report types printed by 84h, in order.
  std::vector<long long> infoReports;
  // The flash memory: bytes written by F2h (others read as FFh), addresses 0..flashSize-1.
  std::map<int64_t, uint8_t> flash;
  int64_t flashSize = int64_t{1} << 33;
  // Bytes an F1h reply carries at most.
  int flashReadBlock = 50;
};

struct ServiceState {
  // Service counters written by 88h and read by 89h: index -> value.
  std::array<int64_t, 72> serviceCounters{};
  ServiceToolsState tools;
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

// What the simulated register remembers between commands. Handlers read and write it
// under the register's lock; later areas add their own fields here.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

struct RegisterState {
  // Register clock: seconds added to the host's clock (set by command 20h).
  int64_t clockOffsetSec = 0;
  // Raw status bytes S0..S5 as sent (bit 80h always set).
  std::array<uint8_t, 6> status{0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  int decimalPoint = 2;             // digits after the decimal point in sums
  std::string model = "Velkor KT-V57";  // model text
  std::string version = "1.0";      // firmware version
  int taxGroupCount = 6;
  int paymentTypeCount = 4;
  int paperWidth = 48;              // characters per receipt line
  bool narrowPaper = false;         // bit 40h of the print parameter flags
  int baudRate = 115200;
  std::string idDev = "000000001";  // ID_DEV: nine digits
  std::string serialNumber = "QZ00000001";
  // Service counters written by command 88h: index -> value.
  std::array<int64_t, 32> serviceCounters{};
};

}  // namespace sim

// Device settings and fiscal data: clock, decimal point and what the settings windows
// program and read back.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// Fiscal data: fiscal and ID numbers, tax rates, fiscalization, ID_DEV of the card and
// what the fiscalization prints.
struct FiscalDataState {
  struct TaxGroup {
    int type = 0;
    std::string rate = "0.00";
    std::string name;
    int linked = -1;
  };
  std::string fiscalNumber;
  std::string idNumber;
  std::string taxNumber;
  std::array<TaxGroup, 9> taxes{};
  bool fiscalized = false;
  std::string inspectorPassword;
  // After 40h, 80h answers "busy" this many times (-1: for ever).
  int busyAfterFiscalize = 0;
  int busyLeft = 0;            // busy 80h answers still to come
  std::string cardIdDev = "000000002";  // what 4Dh reads
  int restarts = 0;            // F3h received
  bool nonFiscalOpen = false;  // 60h .. 65h
  std::vector<std::string> printed;  // 61h lines and "report <n>" for 84h
};

struct SettingsState {
  // Register clock: seconds added to the host's clock (set by command 20h).
  int64_t clockOffsetSec = 0;
  int decimalPoint = 2;  // digits after the decimal point in sums
  FiscalDataState fiscal;  // 40h..48h, 4Bh..4Dh, 60h, 61h, 65h, 84h, F3h
};

}  // namespace sim

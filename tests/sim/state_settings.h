// Device settings and fiscal data: clock, decimal point and what the settings windows
// program and read back.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sim {

// Header and advertising lines, mode passwords, operators and the user logo.
struct DeviceSettingsState {
  struct Line {
    std::string text;
    int width = 0;  // 0 single, 1 double
  };
  std::array<Line, 21> lines{};  // 22h/23h, lines 0..20
  std::string programmingPassword, reportsPassword, adminPassword;  // 2Bh
  struct Operator {
    std::string password;
    std::string name;
    bool sold = false;
  };
  std::map<int, Operator> operators;  // 2Fh/30h/2Ch, numbers 0..kOperators-1
  static constexpr int kOperators = 16;
  std::map<int, std::string> logoLines;  // 29h: 48 hex digits by line number
  std::string logoWidth, logoHeight;     // 31h, as sent
  int logoCloses = 0;                    // 31h requests seen
};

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
};

struct SettingsState {
  // Register clock: seconds added to the host's clock (set by command 20h).
  int64_t clockOffsetSec = 0;
  int decimalPoint = 2;  // digits after the decimal point in sums
  DeviceSettingsState device;
  FiscalDataState fiscal;  // 40h..48h, 4Bh..4Dh, F3h
};

}  // namespace sim

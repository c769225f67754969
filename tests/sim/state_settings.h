// Device settings and fiscal data: clock, decimal point and what the settings windows
// program and read back.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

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

struct SettingsState {
  // Register clock: seconds added to the host's clock (set by command 20h).
  int64_t clockOffsetSec = 0;
  int decimalPoint = 2;  // digits after the decimal point in sums
  DeviceSettingsState device;
};

}  // namespace sim

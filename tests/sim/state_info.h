// The register's identity and parameters: what 28h and 80h report.
#pragma once

#include <optional>
#include <string>

namespace sim {

struct InfoState {
  std::string model = "Velkor KT-V57";  // model text
  std::string version = "1.0";      // firmware version
  int taxGroupCount = 6;
  int paymentTypeCount = 4;
  int paperWidth = 48;              // characters per receipt line
  bool narrowPaper = false;         // bit 40h of the print parameter flags
  int baudRate = 115200;
  // 27h/28h: contrast, document flags, print flags besides 40h, drawer pulses (hex
  // texts) and characters per goods name line (none: paperWidth).
  int contrast = 5;
  int documentFlags = 0;
  int printFlags = 0;
  std::string openPulse = "10", closePulse = "10";
  std::optional<int> nameChars;
  // 80h fields 6 and 7: logo memory in bytes and the largest logo width.
  int logoMemory = 0;
  int logoMaxWidth = 0;
  std::string idDev = "000000001";  // ID_DEV: nine digits
  std::string serialNumber = "QZ00000001";
};

}  // namespace sim

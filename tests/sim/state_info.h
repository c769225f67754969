// The register's identity and parameters: what 28h and 80h report.
#pragma once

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
  std::string idDev = "000000001";  // ID_DEV: nine digits
  std::string serialNumber = "QZ00000001";
};

}  // namespace sim

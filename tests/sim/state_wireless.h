// WiFi and GPRS modem settings that read back.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace sim {

struct WirelessState {
  // WiFi network (BAh, BBh): the modes as the decimal numbers sent.
  std::string ssid;
  std::string authMode = "0";
  std::string encryptMode = "0";
  std::string wifiPassword;
  // The router link text (BCh) while the WiFi module is on; empty while it is off.
  std::string routerLink = "75%";
  bool wifiOn = false;
  bool gsmOn = true;
  bool bluetoothOn = true;
  std::vector<int> moduleActions;  // B3h actions in the order received
  // GSM network settings (B4h) by setting number 1, 4, 5.
  std::string provider;
  std::string ussd;
  std::string pin;
  // Connection information (B5h): five hexadecimal fields.
  std::array<std::string, 5> gprsInfo = {"1", "1", "1F", "0", "0"};
  // Operator answers (B6h) by query number 0..3.
  std::array<std::string, 4> operatorAnswers = {"*100#", "Balance 12.50", "Operator", "internet"};
  // The echo exchange (99h): the transfer time reported, in milliseconds.
  std::string echoTimeMs = "250";
};

}  // namespace sim

// What the simulated register remembers between commands, one group per area. Handlers
// read and write it under the register's lock.
#pragma once

#include <array>
#include <cstdint>

#include "sim/state_info.h"
#include "sim/state_network.h"
#include "sim/state_sales.h"
#include "sim/state_settings.h"
#include "sim/state_status.h"
#include "sim/state_wireless.h"

namespace sim {

struct RegisterState {
  // Raw status bytes S0..S5 as sent (bit 80h always set).
  std::array<uint8_t, 6> status{0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
  InfoState info;          // 28h, 80h
  SettingsState settings;  // settings windows
  ServiceState service;    // status, reports and service windows
  ReportsState reports;    // reports and the non-fiscal receipt
  SalesState sales;        // receipts, goods, payments
  NetworkState network;    // server parameters, modem, ТЕРК
  WirelessState wireless;  // WiFi, GPRS
};

}  // namespace sim

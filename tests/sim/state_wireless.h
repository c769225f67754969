// WiFi and GPRS modem settings that read back.
#pragma once

namespace sim {

struct WirelessState {};

}  // namespace sim

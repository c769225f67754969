// Network servers and link diagnostics: the server settings that read back.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sim {

// A server's domain name (BFh), by server number.
struct DomainNameSetting {
  std::string name;
  bool use = false;
};

// A server's address, port and period (95h, 96h), by network number; address and port
// as the hexadecimal fields the commands carry, the period as sent.
struct ServerAddressSetting {
  std::string address = "00000000";
  std::string port = "0000";
  std::string period;
};

// One event of the ТЕРК schedule (8Ah..8Dh), fields as the commands carry them.
struct ScheduledEventSetting {
  std::string date;    // DDMMYY
  std::string time;    // HHMM
  std::string period;  // HHMM
  std::string type;    // 1..6
};

// Modem, acquirer session, access test, ТЕРК schedule, client server and internal log.
struct NetworkDiagState {
  std::vector<std::string> modemReport{"A5", "150324", "0930", "010224", "1200"};  // EAh fields
  std::string lastSessionDate = "15.03.2024";  // FCh
  std::string lastSessionTime = "12:30";
  std::vector<std::string> accessTest{"10.0.0.5:8080", "1", "192.168.1.20:9000", "0", "cloud.example:443", "1"};  // 97h
  std::vector<ScheduledEventSetting> events;
  std::string terkAddress = "0A000001";  // DAh, DBh: 10.0.0.1
  std::string terkPort = "901F";         // 8080
  // Internal-log records (DFh), numbered from 1: fields 0 to 10; field 3 is set to the
  // queue length when answered.
  std::vector<std::vector<std::string>> log;
};

struct NetworkState {
  std::map<int, DomainNameSetting> domainNames;
  std::map<int, ServerAddressSetting> serverAddresses;
  // The register's own network and the acquirer server (FAh, FBh), hexadecimal fields.
  std::string dhcp = "0";
  std::string address = "C0A80164";   // 192.168.1.100
  std::string mask = "FFFFFF00";      // 255.255.255.0
  std::string gateway = "C0A80101";   // 192.168.1.1
  std::string acquirerAddress = "0A000005";
  std::string acquirerPort = "901F";  // 8080
  std::string period = "1E00";        // 30 minutes
  std::string retry = "3C00";         // 60 seconds
  // The remote-service server (D0h, D1h); D1h also gives the network and timing above.
  std::string remoteAddress = "0A000001";
  std::string remotePort = "5000";    // 80
  NetworkDiagState diag;
};

}  // namespace sim

// The data texts of the register's server-parameter commands (Windows-1251 bytes, the
// access password first, every parameter ended by ';').
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace network {

inline constexpr int kCmdSetServerAddress = 0x95;   // address, port, period of a network number
inline constexpr int kCmdGetServerAddress = 0x96;
inline constexpr int kCmdDomainName = 0xBF;         // a server's domain name, read or set
inline constexpr int kCmdSetRemoteService = 0xD0;   // remote-service server address and port
inline constexpr int kCmdGetRemoteService = 0xD1;   // register network and remote-service server
inline constexpr int kCmdGetNetwork = 0xFA;         // register network and acquirer server
inline constexpr int kCmdSetNetwork = 0xFB;

// Server numbers of the domain-name command.
inline constexpr int kAcquirerServer = 0;
inline constexpr int kRemoteServiceServer = 1;
inline constexpr int kKlefServer = 2;
inline constexpr int kSalesServer = 5;

// Network numbers of the server-address commands.
inline constexpr int kKlefNetwork = 1;
inline constexpr int kSalesNetwork = 5;

// "password;"
std::string PasswordText(std::string_view password);
// "password;server;0;;0;"
std::string DomainNameReadText(std::string_view password, int server);
// "password;server;1;name;flag;"
std::string DomainNameSetText(std::string_view password, int server, std::string_view name, bool useName);
// "password;network;"
std::string ServerAddressReadText(std::string_view password, int network);
// "password;network;address;port;period;" (the network number and period as typed)
std::string ServerAddressSetText(std::string_view password, std::string_view network, std::string_view address,
                                 std::string_view port, std::string_view period);
// "password;p1;p2;...;" for any list of parameters.
std::string DataText(std::string_view password, const std::vector<std::string>& params);

}  // namespace network

// The network area's commands: BFh reads and sets a server's domain name; FAh and FBh the
// register's network and the acquirer server; D1h and D0h the remote-service server; 96h
// and 95h the address, port and period kept under a network number.
#include <string_view>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// The length must match exactly and only uppercase digits pass, so "1f90" is refused where "1F90"
// is accepted.
bool IsHexField(std::string_view text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// A missing field reads as empty text and so fails here too.
bool IsFlag(std::string_view text) { return text == "0" || text == "1"; }

// The separator follows the last field as well, and an empty field keeps its own, so positions
// hold: "1", "" and "0" give "1;;0;".
std::string Joined(std::initializer_list<std::string_view> fields) {
  std::string out;
  for (std::string_view f : fields) {
    out += f;
    out += ';';
  }
  return out;
}

// Fields: password; server; 0 read / 1 set; name; use flag.
Reply DomainName(Register& reg, const Request& request) {
  const Fields f(request);
  const auto server = f.Int(1);
  if (!server) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto operation = f.Int(2);
  // A missing or non-numeric operation gets the same range code as a wrong number, "0304".
  if (!operation || (*operation != 0 && *operation != 1)) return MakeReply(reg, {}, FieldRangeCode(3));
  DomainNameSetting& setting = reg.State().network.domainNames[static_cast<int>(*server)];
  // The server number goes back as it was sent, not as parsed, so "01" stays "01". The temporary
  // text behind the view lives until the whole return expression is done.
  if (*operation == 0) return MakeReply(reg, Joined({f.Text(1), setting.name, setting.use ? "1" : "0"}));
  if (f.Text(3).size() > 39) return MakeReply(reg, {}, FieldRangeCode(4));
  if (!IsFlag(f.Text(4))) return MakeReply(reg, {}, FieldRangeCode(5));
  // Both writes come after the last check, so a refused request leaves the old name and flag in
  // place.
  setting.name = f.Text(3);
  setting.use = f.Text(4) == "1";
  return MakeReply(reg);
}

// The fields come in the order SetNetwork takes them after the password, so the two lists must
// change together.
Reply GetNetwork(Register& reg, const Request&) {
  const NetworkState& n = reg.State().network;
  return MakeReply(reg, Joined({n.dhcp, n.address, n.mask, n.gateway, n.acquirerAddress, n.acquirerPort, n.period,
                                n.retry}));
}

// Fields: password; DHCP; address; mask; gateway; acquirer address; port; period; retry.
Reply SetNetwork(Register& reg, const Request& request) {
  const Fields f(request);
  if (!IsFlag(f.Text(1))) return MakeReply(reg, {}, FieldRangeCode(2));
  // Fields 2 to 5 are eight-digit addresses, 6 to 8 four-digit values. Codes count the password as
  // item 1, hence the added one: a bad port in field 6 answers "0703".
  for (size_t i = 2; i <= 8; ++i)
    if (!IsHexField(f.Text(i), i <= 5 ? 8 : 4)) return MakeReply(reg, {}, FieldFormatCode(static_cast<int>(i) + 1));
  NetworkState& n = reg.State().network;
  n.dhcp = f.Text(1);
  n.address = f.Text(2);
  n.mask = f.Text(3);
  n.gateway = f.Text(4);
  n.acquirerAddress = f.Text(5);
  n.acquirerPort = f.Text(6);
  n.period = f.Text(7);
  n.retry = f.Text(8);
  return MakeReply(reg);
}

// All but the remote address and port are shared with GetNetwork, so a change made through
// SetNetwork shows up here too.
Reply GetRemoteService(Register& reg, const Request&) {
  const NetworkState& n = reg.State().network;
  return MakeReply(reg, Joined({n.dhcp, n.address, n.mask, n.gateway, n.remoteAddress, n.remotePort, n.period,
                                n.retry}));
}

// Fields: password; address; port.
Reply SetRemoteService(Register& reg, const Request& request) {
  const Fields f(request);
  if (!IsHexField(f.Text(1), 8)) return MakeReply(reg, {}, FieldFormatCode(2));
  if (!IsHexField(f.Text(2), 4)) return MakeReply(reg, {}, FieldFormatCode(3));
  // Only the remote pair is written; the shared fields of the D1h answer are set through
  // SetNetwork.
  NetworkState& n = reg.State().network;
  n.remoteAddress = f.Text(1);
  n.remotePort = f.Text(2);
  return MakeReply(reg);
}

// Fields: password; network number.
Reply GetServerAddress(Register& reg, const Request& request) {
  const auto network = Fields(request).Int(1);
  if (!network) return MakeReply(reg, {}, FieldFormatCode(2));
  // The number is narrowed to int just as in SetServerAddress, so both reach the same entry.
  const ServerAddressSetting& s = reg.State().network.serverAddresses[static_cast<int>(*network)];
  return MakeReply(reg, Joined({s.address, s.port, s.period}));
}

// Fields: password; network number; address; port; period.
Reply SetServerAddress(Register& reg, const Request& request) {
  const Fields f(request);
  const auto network = f.Int(1);
  if (!network) return MakeReply(reg, {}, FieldFormatCode(2));
  // Checks run in field order and stop at the first failure, so the code names the earliest bad
  // field.
  if (!IsHexField(f.Text(2), 8)) return MakeReply(reg, {}, FieldFormatCode(3));
  if (!IsHexField(f.Text(3), 4)) return MakeReply(reg, {}, FieldFormatCode(4));
  ServerAddressSetting& s = reg.State().network.serverAddresses[static_cast<int>(*network)];
  s.address = f.Text(2);
  s.port = f.Text(3);
  s.period = f.Text(4);
  return MakeReply(reg);
}

}  // namespace

void RegisterNetworkCommands(Register& reg) {
  reg.On(0x95, SetServerAddress);
  reg.On(0x96, GetServerAddress);
  reg.On(0xBF, DomainName);
  reg.On(0xD0, SetRemoteService);
  reg.On(0xD1, GetRemoteService);
  reg.On(0xFA, GetNetwork);
  reg.On(0xFB, SetNetwork);
  // This call also refills the internal log with 300 sample records, so registering again replaces
  // whatever log a test has set up.
  RegisterNetworkDiagCommands(reg);
}

}  // namespace sim

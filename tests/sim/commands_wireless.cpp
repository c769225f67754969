// The wireless area's commands: B3h module actions, B4h GSM network settings, B5h and
// B6h connection and operator information, BAh..BCh the WiFi network and the router
// link, 99h the echo exchange with a network's server.
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// The limit counts bytes and is inclusive: a value of 24 is stored, one of 25 is refused with the
// range code for field 3.
constexpr size_t kMaxSettingValue = 24;

// An empty optional counts as out of range, so a caller that got true may dereference n without a
// further check.
bool InRange(const std::optional<long long>& n, long long min, long long max) { return n && *n >= min && *n <= max; }

// Fields: password; 4; action.
Reply ModuleAction(Register& reg, const Request& request) {
  const Fields f(request);
  // Fields are indexed from 0 but refusal codes count from 1, so a bad Int(1) is reported as field
  // 2. An empty result never equals 4 and is refused here too.
  if (f.Int(1) != 4) return MakeReply(reg, {}, FieldRangeCode(2));
  const auto action = f.Int(2);
  if (!InRange(action, 0, 10)) return MakeReply(reg, {}, FieldRangeCode(3));
  WirelessState& w = reg.State().wireless;
  // Logged once the range check has passed, so the list also holds the actions that switch nothing
  // below.
  w.moduleActions.push_back(static_cast<int>(*action));
  switch (*action) {
    case 0: w.gsmOn = false; break;
    case 1: w.gsmOn = true; break;
    case 3: w.bluetoothOn = false; break;
    case 4: w.bluetoothOn = true; break;
    case 9: w.wifiOn = false; break;
    case 10: w.wifiOn = true; break;
    // Actions 2 and 5 to 8 are accepted and answered as a success, but leave the three on/off
    // flags alone.
    default: break;
  }
  return MakeReply(reg);
}

// Fields: password; setting (1 provider, 4 USSD, 5 PIN); value.
Reply NetworkSetting(Register& reg, const Request& request) {
  const Fields f(request);
  const auto setting = f.Int(1);
  if (!setting || (*setting != 1 && *setting != 4 && *setting != 5)) return MakeReply(reg, {}, FieldRangeCode(2));
  // Both checks come before the state is touched, so a refused request leaves the old value in
  // place.
  if (f.Text(2).size() > kMaxSettingValue) return MakeReply(reg, {}, FieldRangeCode(3));
  WirelessState& w = reg.State().wireless;
  (*setting == 1 ? w.provider : *setting == 4 ? w.ussd : w.pin) = f.Text(2);
  return MakeReply(reg);
}

// Fields: password; 1.
Reply ConnectionInfo(Register& reg, const Request& request) {
  if (Fields(request).Int(1) != 1) return MakeReply(reg, {}, FieldRangeCode(2));
  std::string out;
  // Each field is closed by its own semicolon: "a" and "b" go out as "a;b;", and an empty list
  // gives empty data.
  for (const std::string& field : reg.State().wireless.gprsInfo) out += field + ";";
  return MakeReply(reg, out);
}

// Fields: password; query 0..3.
Reply OperatorQuery(Register& reg, const Request& request) {
  const auto query = Fields(request).Int(1);
  if (!InRange(query, 0, 3)) return MakeReply(reg, {}, FieldRangeCode(2));
  // The range check above keeps the index within 0 to 3 and rules out a negative number, which the
  // cast would turn into a huge one.
  return MakeReply(reg, reg.State().wireless.operatorAnswers[static_cast<size_t>(*query)] + ";");
}

// Fields: password; SSID; authorisation mode 0..3; encryption mode 0..4; password.
Reply WriteWiFi(Register& reg, const Request& request) {
  const Fields f(request);
  // The modes are checked as numbers but stored as the text received, which ReadWiFi later sends
  // back unchanged.
  if (!InRange(f.Int(2), 0, 3)) return MakeReply(reg, {}, FieldRangeCode(3));
  if (!InRange(f.Int(3), 0, 4)) return MakeReply(reg, {}, FieldRangeCode(4));
  WirelessState& w = reg.State().wireless;
  w.ssid = f.Text(1);
  w.authMode = f.Text(2);
  w.encryptMode = f.Text(3);
  w.wifiPassword = f.Text(4);
  return MakeReply(reg);
}

Reply ReadWiFi(Register& reg, const Request&) {
  const WirelessState& w = reg.State().wireless;
  return MakeReply(reg, w.ssid + ";" + w.authMode + ";" + w.encryptMode + ";" + w.wifiPassword + ";");
}

Reply RouterLink(Register& reg, const Request&) {
  const WirelessState& w = reg.State().wireless;
  // With WiFi off, as after module action 9, the field is sent empty and the data is just ";".
  return MakeReply(reg, (w.wifiOn ? w.routerLink : std::string()) + ";");
}

// Fields: password; network number; volume. Reply: network; volume; time.
Reply EchoTest(Register& reg, const Request& request) {
  const Fields f(request);
  const auto network = f.Int(1);
  if (!network) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto volume = f.Int(2);
  if (!volume || *volume < 0) return MakeReply(reg, {}, FieldFormatCode(3));
  // The network goes back as the text received, while the volume is printed anew from its parsed
  // number.
  return MakeReply(reg, f.Text(1) + ";" + std::to_string(*volume) + ";" + reg.State().wireless.echoTimeMs + ";");
}

}  // namespace

// Register::On keeps one handler per code, so a later registration for the same code replaces the
// one made here.
void RegisterWirelessCommands(Register& reg) {
  reg.On(0x99, EchoTest);
  reg.On(0xB3, ModuleAction);
  reg.On(0xB4, NetworkSetting);
  reg.On(0xB5, ConnectionInfo);
  reg.On(0xB6, OperatorQuery);
  reg.On(0xBA, WriteWiFi);
  reg.On(0xBB, ReadWiFi);
  reg.On(0xBC, RouterLink);
}

}  // namespace sim

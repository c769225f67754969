// Register information: 27h and 28h register parameters, 80h diagnostic information.
#include <optional>
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// The result code of a register still busy with fiscalization (state, item 00).
constexpr const char* kBusyCode = "0007";

std::string Hex(int value, int digits) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value >>= 4) out[static_cast<size_t>(i)] = kDigits[value & 0x0F];
  return out;
}

// Fields: baud rate; print contrast; document bits; print flags (40h narrow paper);
// drawer opening pulse; drawer closing pulse; characters per line of a goods name.
Reply GetRegistratorParams(Register& reg, const Request&) {
  const InfoState& s = reg.State().info;
  std::string data = std::to_string(s.baudRate) + ";" + std::to_string(s.contrast) + ";" +
                     Hex(s.documentFlags, 4) + ";" + Hex((s.printFlags & ~0x40) | (s.narrowPaper ? 0x40 : 0x00), 2) +
                     ";" + s.openPulse + ";" + s.closePulse + ";" + std::to_string(s.nameChars.value_or(s.paperWidth)) +
                     ";";
  return MakeReply(reg, std::move(data));
}

std::optional<long long> HexOf(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  long long v = 0;
  for (char c : text) {
    const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return std::nullopt;
    v = v * 16 + d;
  }
  return v;
}

// Fields: password; speed (0 unchanged); contrast 0..4; document flags (4 hex digits);
// print flags (2 hex digits); opening and closing pulses (hex); characters per line.
Reply SetRegistratorParams(Register& reg, const Request& request) {
  const Fields f(request);
  const auto speed = f.Int(1);
  if (!speed) return MakeReply(reg, {}, FieldFormatCode(2));
  static const long long kRates[] = {0, 110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  bool known = false;
  for (long long r : kRates) known = known || r == *speed;
  if (!known) return MakeReply(reg, {}, FieldRangeCode(2));
  const auto contrast = f.Int(2);
  if (!contrast) return MakeReply(reg, {}, FieldFormatCode(3));
  if (*contrast < 0 || *contrast > 4) return MakeReply(reg, {}, FieldRangeCode(3));
  const auto doc = HexOf(f.Text(3));
  if (!doc || f.Text(3).size() != 4) return MakeReply(reg, {}, FieldFormatCode(4));
  const auto print = HexOf(f.Text(4));
  if (!print || f.Text(4).size() != 2) return MakeReply(reg, {}, FieldFormatCode(5));
  if (!HexOf(f.Text(5))) return MakeReply(reg, {}, FieldFormatCode(6));
  if (!HexOf(f.Text(6))) return MakeReply(reg, {}, FieldFormatCode(7));
  const auto chars = f.Int(7);
  if (!chars) return MakeReply(reg, {}, FieldFormatCode(8));
  InfoState& s = reg.State().info;
  if (*speed != 0) s.baudRate = static_cast<int>(*speed);
  s.contrast = static_cast<int>(*contrast);
  s.documentFlags = static_cast<int>(*doc);
  s.printFlags = static_cast<int>(*print) & ~0x40;
  s.narrowPaper = (*print & 0x40) != 0;
  s.openPulse = f.Text(5);
  s.closePulse = f.Text(6);
  s.nameChars = static_cast<int>(*chars);
  return MakeReply(reg);
}

// Fields: model; version; serial number; ID_DEV; decimal point; characters per line;
// three reserved; tax groups; payment types. For a while after 40h the register is busy.
Reply GetDiagnosticInfo(Register& reg, const Request&) {
  FiscalDataState& fiscal = reg.State().settings.fiscal;
  if (fiscal.busyLeft != 0) {
    if (fiscal.busyLeft > 0) --fiscal.busyLeft;
    return MakeReply(reg, {}, kBusyCode);
  }
  const InfoState& s = reg.State().info;
  std::string data = s.model + ";" + s.version + ";" + s.serialNumber + ";" + s.idDev + ";" +
                     std::to_string(reg.State().settings.decimalPoint) + ";" + std::to_string(s.paperWidth) +
                     ";" + std::to_string(s.logoMemory) + ";" + std::to_string(s.logoMaxWidth) + ";0;" +
                     std::to_string(s.taxGroupCount) + ";" +
                     std::to_string(s.paymentTypeCount) + ";";
  return MakeReply(reg, std::move(data));
}

}  // namespace

void RegisterInfoCommands(Register& reg) {
  reg.On(0x27, SetRegistratorParams);
  reg.On(0x28, GetRegistratorParams);
  reg.On(0x80, GetDiagnosticInfo);
}

}  // namespace sim

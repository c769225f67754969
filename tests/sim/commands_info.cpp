// Register information: 28h register parameters, 80h diagnostic information.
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
  std::string data = std::to_string(s.baudRate) + ";5;" + Hex(0, 4) + ";" +
                     Hex(s.narrowPaper ? 0x40 : 0x00, 2) + ";" + Hex(0x10, 2) + ";" + Hex(0x10, 2) +
                     ";" + std::to_string(s.paperWidth) + ";";
  return MakeReply(reg, std::move(data));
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
                     ";0;0;0;" + std::to_string(s.taxGroupCount) + ";" +
                     std::to_string(s.paymentTypeCount) + ";";
  return MakeReply(reg, std::move(data));
}

}  // namespace

void RegisterInfoCommands(Register& reg) {
  reg.On(0x28, GetRegistratorParams);
  reg.On(0x80, GetDiagnosticInfo);
}

}  // namespace sim

// Device settings kept by the register: 22h programs a header or advertising line, 23h
// reads it; 2Bh sets the mode passwords; 2Fh sets an operator, 30h reads one, 2Ch
// deletes one (-1 all); 29h stores a logo line, 31h closes the logo with its size.
#include <optional>
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

constexpr int kLastLine = 20;
constexpr size_t kMaxLineText = 48;  // a double-width line holds half of it
constexpr size_t kMaxPassword = 6;
constexpr size_t kMaxName = 20;
constexpr size_t kLogoLineDigits = 48;

DeviceSettingsState& Device(Register& reg) { return reg.State().settings.device; }

// Fields: password; line 0..20; text; width flag 0 or 1.
Reply SetHeaderLine(Register& reg, const Request& request) {
  const Fields f(request);
  const auto line = f.Int(1);
  if (!line) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*line < 0 || *line > kLastLine) return MakeReply(reg, {}, FieldRangeCode(2));
  const auto width = f.Int(3);
  if (!width) return MakeReply(reg, {}, FieldFormatCode(4));
  if (*width != 0 && *width != 1) return MakeReply(reg, {}, FieldRangeCode(4));
  const std::string text = f.Text(2);
  if (text.size() > (*width == 1 ? kMaxLineText / 2 : kMaxLineText)) return MakeReply(reg, {}, FieldRangeCode(3));
  Device(reg).lines[static_cast<size_t>(*line)] = {text, static_cast<int>(*width)};
  return MakeReply(reg);
}

// Fields: password; line 0..20. Reply: text; width flag.
Reply GetHeaderLine(Register& reg, const Request& request) {
  const auto line = Fields(request).Int(1);
  if (!line) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*line < 0 || *line > kLastLine) return MakeReply(reg, {}, FieldRangeCode(2));
  const DeviceSettingsState::Line& l = Device(reg).lines[static_cast<size_t>(*line)];
  return MakeReply(reg, l.text + ";" + std::to_string(l.width) + ";");
}

// Fields: administrator password; new programming, reports and administrator passwords.
Reply SetModePasswords(Register& reg, const Request& request) {
  const Fields f(request);
  for (size_t i = 1; i <= 3; ++i)
    if (f.Text(i).size() > kMaxPassword) return MakeReply(reg, {}, FieldRangeCode(static_cast<int>(i) + 1));
  DeviceSettingsState& d = Device(reg);
  d.programmingPassword = f.Text(1);
  d.reportsPassword = f.Text(2);
  d.adminPassword = f.Text(3);
  return MakeReply(reg);
}

// The operator number of field 1: 0..kOperators-1 (and -1 where `all` allows it).
std::optional<int> OperatorOf(Register& reg, const Fields& f, bool all, Reply* refusal) {
  const auto number = f.Int(1);
  if (!number) {
    *refusal = MakeReply(reg, {}, FieldFormatCode(2));
    return std::nullopt;
  }
  if ((*number == -1 && all) || (*number >= 0 && *number < DeviceSettingsState::kOperators))
    return static_cast<int>(*number);
  *refusal = MakeReply(reg, {}, FieldRangeCode(2));
  return std::nullopt;
}

// Fields: password; operator; operator password; name.
Reply SetOperator(Register& reg, const Request& request) {
  const Fields f(request);
  Reply refusal;
  const auto number = OperatorOf(reg, f, false, &refusal);
  if (!number) return refusal;
  if (f.Text(2).size() > kMaxPassword) return MakeReply(reg, {}, FieldRangeCode(3));
  if (f.Text(3).size() > kMaxName) return MakeReply(reg, {}, FieldRangeCode(4));
  DeviceSettingsState::Operator& op = Device(reg).operators[*number];
  op.password = f.Text(2);
  op.name = f.Text(3);
  return MakeReply(reg);
}

// Fields: password; operator. Reply: "1" when sales were made; the name.
Reply GetOperator(Register& reg, const Request& request) {
  const Fields f(request);
  Reply refusal;
  const auto number = OperatorOf(reg, f, false, &refusal);
  if (!number) return refusal;
  const auto& ops = Device(reg).operators;
  const auto it = ops.find(*number);
  if (it == ops.end()) return MakeReply(reg, "0;;");
  return MakeReply(reg, std::string(it->second.sold ? "1" : "0") + ";" + it->second.name + ";");
}

// Fields: password; operator, -1 for all.
Reply DeleteOperator(Register& reg, const Request& request) {
  const Fields f(request);
  Reply refusal;
  const auto number = OperatorOf(reg, f, true, &refusal);
  if (!number) return refusal;
  if (*number == -1)
    Device(reg).operators.clear();
  else
    Device(reg).operators.erase(*number);
  return MakeReply(reg);
}

// Fields: password; line number; 48 upper-case hexadecimal digits.
Reply SetLogoLine(Register& reg, const Request& request) {
  const Fields f(request);
  const auto line = f.Int(1);
  if (!line) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*line < 0) return MakeReply(reg, {}, FieldRangeCode(2));
  const std::string digits = f.Text(2);
  if (digits.size() != kLogoLineDigits ||
      digits.find_first_not_of("0123456789ABCDEF") != std::string::npos)
    return MakeReply(reg, {}, FieldFormatCode(3));
  Device(reg).logoLines[static_cast<int>(*line)] = digits;
  return MakeReply(reg);
}

// Fields: password; width; height (kept as sent).
Reply CloseLogo(Register& reg, const Request& request) {
  const Fields f(request);
  DeviceSettingsState& d = Device(reg);
  d.logoWidth = f.Text(1);
  d.logoHeight = f.Text(2);
  ++d.logoCloses;
  return MakeReply(reg);
}

}  // namespace

void RegisterDeviceSettingsCommands(Register& reg) {
  reg.On(0x22, SetHeaderLine);
  reg.On(0x23, GetHeaderLine);
  reg.On(0x29, SetLogoLine);
  reg.On(0x2B, SetModePasswords);
  reg.On(0x2C, DeleteOperator);
  reg.On(0x2F, SetOperator);
  reg.On(0x30, GetOperator);
  reg.On(0x31, CloseLogo);
}

}  // namespace sim

// The command table of the simulated register: every area registers its handlers here.
#include <cstdio>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

// The status is taken from the register's state at the moment of the call, so a handler has to
// finish its state changes before it builds the reply.
Reply MakeReply(Register& reg, std::string data, std::string code) {
  Reply reply;
  reply.code = std::move(code);
  reply.data = std::move(data);
  reply.status = reg.State().status;
  return reply;
}

// Item first, then group, each as two uppercase hex digits: a format error in field 2 gives
// "0203", a range error "0204". The masks keep the text at four digits.
static std::string ItemGroupCode(int item, int group) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X", item & 0xFF, group & 0xFF);
  return text;
}

std::string FieldFormatCode(int field) { return ItemGroupCode(field, 0x03); }
std::string FieldRangeCode(int field) { return ItemGroupCode(field, 0x04); }

std::optional<long long> ParseDecimal(std::string_view text) {
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  // A lone sign counts as no number. With at most 18 digits the value stays below 10^18, so the
  // loop can't overflow.
  if (i == text.size() || text.size() - i > 18) return std::nullopt;
  long long value = 0;
  for (size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    value = value * 10 + (text[k] - '0');
  }
  return text[0] == '-' ? -value : value;
}

Fields::Fields(const Request& request) : fields_(SplitFields(request.data)) {}
Fields::Fields(std::string_view data) : fields_(SplitFields(data)) {}

std::string Fields::Text(size_t i) const { return i < fields_.size() ? fields_[i] : std::string(); }

std::optional<long long> Fields::Int(size_t i) const { return ParseDecimal(Text(i)); }

// Sales and network register their own subgroups, so those aren't called here.
void RegisterDefaultCommands(Register& reg) {
  RegisterInfoCommands(reg);
  RegisterStatusCommands(reg);
  RegisterSettingsCommands(reg);
  RegisterSalesCommands(reg);
  RegisterNetworkCommands(reg);
  RegisterWirelessCommands(reg);
}

}  // namespace sim

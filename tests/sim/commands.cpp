// The command table of the simulated register: every area registers its handlers here.
#include <cstdio>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

Reply MakeReply(Register& reg, std::string data, std::string code) {
  Reply reply;
  reply.code = std::move(code);
  reply.data = std::move(data);
  reply.status = reg.State().status;
  return reply;
}

static std::string ItemGroupCode(int item, int group) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X", item & 0xFF, group & 0xFF);
  return text;
}

std::string FieldFormatCode(int field) { return ItemGroupCode(field, 0x03); }
std::string FieldRangeCode(int field) { return ItemGroupCode(field, 0x04); }

void RegisterDefaultCommands(Register& reg) {
  RegisterClockCommands(reg);
  RegisterInfoCommands(reg);
  RegisterServiceCommands(reg);
  RegisterDecimalPointCommands(reg);
}

}  // namespace sim

// Handler groups of the simulated register, one function per area.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sim {

class Register;

void RegisterClockCommands(Register& reg);    // 20h, 21h
void RegisterInfoCommands(Register& reg);     // 28h, 80h
void RegisterServiceCommands(Register& reg);  // 88h
void RegisterDecimalPointCommands(Register& reg);  // 49h, 4Ah

// A whole text of decimal digits (optionally signed) as a number; nothing otherwise.
std::optional<long long> ParseDecimal(std::string_view text);

}  // namespace sim

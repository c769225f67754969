// The register's command table: description and parameter format of each command
// code from 20h to A3h (entry i for code 20h + i), Windows-1251 texts, built once at
// first use and constant for the whole run.
#pragma once


#include <array>
#include <cstddef>
#include <string>

namespace qzlink {

inline constexpr int kFirstTableCode = 0x20;
inline constexpr int kLastTableCode = 0xA3;
inline constexpr std::size_t kCommandTableSize = kLastTableCode - kFirstTableCode + 1;

using CommandTexts = std::array<std::string, kCommandTableSize>;

// "Команда 20h: Установка даты и времени" ...; empty for codes without a description.
const CommandTexts& CommandDescriptions();
// "<DDMMYY>;<HHMM>;" ...; non-empty exactly where the description is.
const CommandTexts& CommandParamFormats();

// "Неверная команда" (Windows-1251).
const std::string& InvalidCommandText();

// The description of a command code, or InvalidCommandText() for a code outside
// 20h..A3h or without a description. The reference stays valid for the whole run.
const std::string& CommandName(int code);

}  // namespace qzlink

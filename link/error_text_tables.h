// The register's result groups and their item texts (UTF-8 source texts; the message
// code converts them to Windows-1251 once).
#pragma once


#include <cstdint>
#include <span>
#include <string_view>

namespace qzlink {

// How a group builds its message.
enum class ResultGroupKind {
  None,    // no message
  Ok,      // item 00: the no-error text; any other item: no message
  Items,   // header followed by the item's text (or the unknown-item text)
  Number,  // header, the item's value in decimal, suffix
  Fixed,   // the header alone, whatever the item
};

struct ResultItemDef {
  uint8_t item;
  std::string_view text;
};

struct ResultGroupDef {
  uint8_t group;
  ResultGroupKind kind;
  std::string_view header;
  std::span<const ResultItemDef> items;
  std::string_view suffix;
};

inline constexpr std::string_view kUnknownItemText = "Неизвестная ошибка!";
inline constexpr std::string_view kNoErrorText = "Без ошибок!";
inline constexpr std::string_view kBadChecksumText = "Ошибка приема данных! Неверная контрольная сумма!";
inline constexpr std::string_view kTimeoutText = "Таймаут устройства! Ошибка!";

// Every group that has a message.
std::span<const ResultGroupDef> ResultGroupDefs();

}  // namespace qzlink

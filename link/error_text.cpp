/*
 * Turns a reply's link faults or result code into a message. The message definitions are converted
 * to Windows-1251 at first use and kept in one constant table indexed by group and item. ErrorText
 * looks at the faults first, then splits the code with ItemAndGroup and lets GroupMessage compose
 * the text by the group's kind.
 */
#include "link/error_text.h"

#include <array>
#include <optional>
#include <string_view>

#include "link/error_text_tables.h"
#include "platform/cp1251.h"

namespace qzlink {

namespace {

// A group's messages converted to Windows-1251 once.
struct Group {
  ResultGroupKind kind = ResultGroupKind::None;
  std::string header;
  std::array<std::optional<std::string>, 256> items;
  std::string suffix;
};

struct Texts {
  std::array<Group, 256> groups;
  std::string unknownItem;
  std::string noError;
  std::string badChecksum;
  std::string timeout;
};

Texts BuildTexts() {
  Texts t;
  for (const ResultGroupDef& def : ResultGroupDefs()) {
    Group& g = t.groups[def.group];
    // Groups without a definition keep the kind None and so give an empty message.
    g.kind = def.kind;
    g.header = platform::Utf8ToCp1251(def.header);
    g.suffix = platform::Utf8ToCp1251(def.suffix);
    for (const ResultItemDef& item : def.items) g.items[item.item] = platform::Utf8ToCp1251(item.text);
  }
  t.unknownItem = platform::Utf8ToCp1251(kUnknownItemText);
  t.noError = platform::Utf8ToCp1251(kNoErrorText);
  t.badChecksum = platform::Utf8ToCp1251(kBadChecksumText);
  t.timeout = platform::Utf8ToCp1251(kTimeoutText);
  return t;
}

const Texts& TheTexts() {
  static const Texts texts = BuildTexts();
  return texts;
}

// Lower-case digits are refused, so a code such as "1a03" counts as unreadable.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Item and group of a result code; none when its first four characters are not
// upper-case hexadecimal digits.
std::optional<std::array<int, 2>> ItemAndGroup(std::string_view code) {
  if (code.size() < 4) return std::nullopt;
  std::array<int, 4> d{};
  for (std::size_t i = 0; i < 4; ++i) {
    d[i] = HexDigit(code[i]);
    if (d[i] < 0) return std::nullopt;
  }
  // "1A03" gives item 26 and group 3. Two digits make at most 255, so both numbers fit the
  // 256-entry arrays; characters after the fourth are ignored.
  return std::array<int, 2>{d[0] * 16 + d[1], d[2] * 16 + d[3]};
}

std::string GroupMessage(const Texts& t, int item, int group) {
  const Group& g = t.groups[static_cast<std::size_t>(group)];
  const auto& text = g.items[static_cast<std::size_t>(item)];
  switch (g.kind) {
    case ResultGroupKind::None:
      return {};
    case ResultGroupKind::Ok:
      // An item other than 0 in this group has no text, so the message stays empty.
      return item == 0 ? t.noError : std::string();
    case ResultGroupKind::Items:
      return g.header + (text ? *text : t.unknownItem);
    case ResultGroupKind::Number:
      // The item is written in decimal: 1Ah appears as 26 between header and suffix.
      return g.header + std::to_string(item) + g.suffix;
    case ResultGroupKind::Fixed:
      return g.header;
  }
  return {};
}

}  // namespace

bool ErrorText(std::string& message, const TReply& reply) {
  message.clear();
  const Texts& t = TheTexts();
  // The faults come before the code, and a reply with both faults gets the checksum message.
  if (reply.Has(StatusBadChecksum)) {
    message = t.badChecksum;
    return false;
  }
  if (reply.Has(StatusTimeout)) {
    message = t.timeout;
    return false;
  }
  const auto itemGroup = ItemAndGroup(reply.ErrorCode);
  if (!itemGroup) return false;
  const auto [item, group] = *itemGroup;
  message = GroupMessage(t, item, group);
  // Success depends on the code alone, not on the text found: item 0 of another group, as in
  // "0005", is still false.
  return item == 0 && group == 0;
}

bool ErrorText(QString& message, const TReply& reply) {
  std::string bytes;
  const bool ok = ErrorText(bytes, reply);
  message = platform::FromCp1251(bytes);
  return ok;
}

}  // namespace qzlink

/*
 * Replaces secret parameters and reply fields with asterisks, driven by one rule table. RulesFor
 * picks the rows that match the command, the direction and, where a row asks for it, the value of
 * another request parameter. Requests are split at ';' to find the positions, while replies rely
 * on the reader's mark for each byte. Lengths and separators stay as they were.
 */
#include "link/log_mask.h"

#include "link/reply.h"

#include <algorithm>

namespace qzlink {

namespace {

// Runs over the ';'-ended items of text[begin, end) and calls fn(position, from, to).
template <typename Fn>
void ForEachItem(std::string_view text, size_t begin, size_t end, Fn fn) {
  int position = 1;
  size_t from = begin;
  // A closing ';' adds no empty item: "1;2;" and "1;2" both give two. Empty items between
  // separators still count, so later positions do not shift.
  while (from < end) {
    size_t to = text.find(';', from);
    if (to == std::string_view::npos || to > end) to = end;
    fn(position, from, to);
    ++position;
    from = to + 1;
  }
}

std::string_view Parameter(std::string_view data, int wanted) {
  std::string_view found;
  ForEachItem(data, 0, data.size(), [&](int position, size_t from, size_t to) {
    if (position == wanted) found = data.substr(from, to - from);
  });
  // An absent parameter comes back as an empty view, which ParameterNumber turns into nullopt, so
  // a conditional rule does not apply.
  return found;
}

bool Applies(const MaskRule& rule, int code, bool reply, std::string_view requestData) {
  if (rule.reply != reply || (rule.code != -1 && rule.code != code)) return false;
  return rule.whenItem == 0 || ParameterNumber(Parameter(requestData, rule.whenItem)) == rule.whenNumber;
}

bool Listed(const std::vector<const MaskRule*>& rules, int position) {
  for (const MaskRule* rule : rules) {
    if (std::find(rule->items.begin(), rule->items.end(), position) != rule->items.end()) return true;
  }
  return false;
}

// The pointers refer to rows of the static table in MaskRules and stay valid after the return.
std::vector<const MaskRule*> RulesFor(int code, bool reply, std::string_view requestData) {
  std::vector<const MaskRule*> rules;
  for (const MaskRule& rule : MaskRules()) {
    if (Applies(rule, code, reply, requestData)) rules.push_back(&rule);
  }
  return rules;
}

void MaskItems(std::string& text, size_t begin, size_t end, const std::vector<const MaskRule*>& rules) {
  ForEachItem(text, begin, end, [&](int position, size_t from, size_t to) {
    if (Listed(rules, position)) std::fill(text.begin() + from, text.begin() + to, '*');
  });
}

}  // namespace

std::optional<long> ParameterNumber(std::string_view parameter) {
  std::size_t at = 0;
  while (at < parameter.size() && (parameter[at] == ' ' || parameter[at] == '\t')) ++at;
  bool negative = false;
  // The index steps past the sign in either case; only '-' sets negative.
  if (at < parameter.size() && (parameter[at] == '+' || parameter[at] == '-')) negative = parameter[at++] == '-';
  if (at >= parameter.size() || parameter[at] < '0' || parameter[at] > '9') return std::nullopt;
  long value = 0;
  // Capping after each digit keeps the value from overflowing: "1234567" reaches 123456, then
  // stops at 1000000. A rule's whenNumber must therefore lie below the cap.
  constexpr long kCap = 1000000;  // any larger number is as good as "not the one we look for"
  for (; at < parameter.size() && parameter[at] >= '0' && parameter[at] <= '9'; ++at) {
    value = std::min(kCap, value * 10 + (parameter[at] - '0'));
  }
  return negative ? -value : value;
}

const std::vector<MaskRule>& MaskRules() {
  static const std::vector<MaskRule> rules = {
      {-1, false, {1}, 0, 0},          // the access password of every request
      {0x2B, false, {2, 3, 4}, 0, 0},  // new mode passwords
      {0x2F, false, {3}, 0, 0},        // new operator password
      {0x35, false, {2}, 0, 0},        // new password
      {0x40, false, {3}, 0, 0},        // tax inspector's password
      {0xBA, false, {5}, 0, 0},        // WiFi network password
      {0xBB, true, {4}, 0, 0},         // WiFi network password read back
      {0xB4, false, {3}, 2, 5},        // SIM card PIN (network setting 5)
  };
  return rules;
}

std::string MaskRequestData(int code, std::string_view data) {
  std::string text(data);
  // For code B4h, "30;5;1234;" becomes "**;5;****;": the general rule hides item 1, and item 2
  // reading as 5 brings in item 3.
  MaskItems(text, 0, text.size(), RulesFor(code, false, data));
  return text;
}

std::string MaskReplyBytes(int code, std::string_view requestData, std::string_view received,
                           std::span<const uint8_t> fieldOf) {
  std::string text(received);
  std::vector<const MaskRule*> rules = RulesFor(code, true, requestData);
  if (rules.empty()) return text;
  // Keeps the index inside both sequences when the marks are fewer or more than the bytes.
  const std::size_t marked = std::min(text.size(), fieldOf.size());
  for (std::size_t i = 0; i < marked; ++i) {
    // Mark 0 means a byte outside the data fields, so framing and result code stay readable.
    if (fieldOf[i] != 0 && Listed(rules, fieldOf[i])) text[i] = '*';
  }
  return text;
}

std::string MaskReplyBytes(const TReply& reply) {
  return MaskReplyBytes(reply.Command, reply.Request, reply.ReceivedFrame, reply.ReceivedFieldOf);
}

}  // namespace qzlink

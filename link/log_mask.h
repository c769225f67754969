// Which parameters of a request, and which fields of a reply, are secrets that the
// protocol log and every display of a request show as asterisks. The rules are a table:
// add a row for a new command that carries a secret.
#pragma once

#include "link/link.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qzlink {

struct TReply;

struct MaskRule {
  int code;                // command code; -1 for every command
  bool reply;              // false: request parameters; true: reply data fields
  std::vector<int> items;  // positions counted from 1 (parameters or fields)
  int whenItem = 0;        // when non-zero, the rule applies only if this request
  int whenNumber = 0;      // parameter reads as this number ("5", "05", " 5", "+5")
};

// The number a request parameter gives when read as an integer: leading blanks, an
// optional sign, then the leading digits; nullopt when no digit follows.
std::optional<long> ParameterNumber(std::string_view parameter);

// The rules in force.
const std::vector<MaskRule>& MaskRules();

// The request data text with every secret parameter's characters replaced by '*'
// (parameters end at ';'; text after the last ';' counts as one more parameter).
std::string MaskRequestData(int code, std::string_view data);

// The received reply bytes with the characters of every secret data field replaced by
// '*'. fieldOf[i] is the reply data field (from 1) that received[i] was read into by the
// reply reader, 0 for any other byte; bytes past fieldOf count as 0.
std::string MaskReplyBytes(int code, std::string_view requestData, std::string_view received,
                           std::span<const uint8_t> fieldOf);
// The same for a parsed reply record (its request, received bytes and field marks).
std::string MaskReplyBytes(const TReply& reply);

}  // namespace qzlink

// Which parameters of a request, and which fields of a reply, are secrets that the
// protocol log and every display of a request show as asterisks. The rules are a table:
// add a row for a new command that carries a secret.
#pragma once

#include "link/link.h"

#include <string>
#include <string_view>
#include <vector>

namespace qzlink {

struct MaskRule {
  int code;                // command code; -1 for every command
  bool reply;              // false: request parameters; true: reply data fields
  std::vector<int> items;  // positions counted from 1 (parameters or fields)
  int whenItem = 0;        // when non-zero, the rule applies only if this request
  std::string_view whenValue;  // parameter holds exactly whenValue
};

// The rules in force.
const std::vector<MaskRule>& MaskRules();

// The request data text with every secret parameter's characters replaced by '*'
// (parameters end at ';'; text after the last ';' counts as one more parameter).
std::string MaskRequestData(int code, std::string_view data);

// The received reply bytes with the characters of every secret data field replaced by
// '*' (the data lies after the result code's ';' and runs LEN - 30h bytes).
std::string MaskReplyBytes(int code, std::string_view requestData, std::string_view received);

}  // namespace qzlink

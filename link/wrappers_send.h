// What every command wrapper shares: sending a formatted data text, refusing an argument.
#pragma once

#include "link/link.h"

#include <string>
#include <string_view>

namespace qzlink {

struct TReply;

namespace wrap {

// A text argument as a C string for the formats, alive to the end of the call it is in.
struct CText {
  std::string text;
  const char* p() const { return text.c_str(); }
};
inline CText C(std::string_view text) { return CText{std::string(text)}; }

// Puts the data text into the request buffer, writes 0 into err and sends it; the result
// becomes the link's last reply. A text the link refuses gives its code (ErrDataTooLong,
// ErrPasswordLost) and nullptr.
TReply* Send(int code, std::string text, int* err);
// An argument check failed: the code into err, nothing sent, nullptr.
TReply* Refuse(int code, int* err);

}  // namespace wrap
}  // namespace qzlink

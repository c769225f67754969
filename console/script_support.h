// Small helpers the interpreter's source files share.
#pragma once

#include <QString>
#include <string_view>

#include "platform/cp1251.h"

namespace console::script_detail {

inline QString Q(std::string_view bytes) { return platform::FromCp1251(bytes); }

// s.substr(from, count), empty when from lies past the end.
inline std::string_view Bounded(std::string_view s, std::size_t from, std::size_t count = std::string_view::npos) {
  return from < s.size() ? s.substr(from, count) : std::string_view();
}

// The text up to its first zero byte.
inline std::string_view UpToZero(std::string_view s) {
  const std::size_t zero = s.find('\0');
  return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// A hexadecimal digit of either case, -1 for any other character.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Marks the interpreter busy for the life of a run, Continue or Step.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace console::script_detail

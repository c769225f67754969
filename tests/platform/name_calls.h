// The calls that give a file a name, seen where they leave for the C library: the
// platform test program is linked with renameat2, link and unlink wrapped (see
// tests/CMakeLists.txt). By default every call goes on to the real function; while a
// NameCallFaults lives, the calls it names fail with its error instead.
#pragma once

namespace platform_test {

struct NameCallFaults {
  int renameNoReplace = 0;  // renameat2 with RENAME_NOREPLACE
  int link = 0;
  int unlink = 0;  // only of names starting with a '.' (the temporary files)
};

class FailNameCalls {
 public:
  explicit FailNameCalls(const NameCallFaults& faults);
  ~FailNameCalls();
  FailNameCalls(const FailNameCalls&) = delete;
  FailNameCalls& operator=(const FailNameCalls&) = delete;
};

}  // namespace platform_test

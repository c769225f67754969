// The calls the serial transport makes on its port, seen where they leave for the C
// library: the exchange test program is linked with ioctl and tcflush wrapped (see
// tests/CMakeLists.txt), and every call goes on to the real function. A pseudo-terminal
// always reports an empty output queue, so a test sees the look at the queue here.
#pragma once

#include <ostream>
#include <vector>

namespace exchange_test {

enum class PortCall {
  OutputQueue,  // ioctl TIOCOUTQ: how much output is still waiting
  Purge,        // tcflush
};

inline std::ostream& operator<<(std::ostream& out, PortCall call) {
  return out << (call == PortCall::OutputQueue ? "OutputQueue" : "Purge");
}

// Records the calls on one descriptor while it lives.
class PortCallRecorder {
 public:
  explicit PortCallRecorder(int fd);
  ~PortCallRecorder();
  PortCallRecorder(const PortCallRecorder&) = delete;
  PortCallRecorder& operator=(const PortCallRecorder&) = delete;

  // The calls since the last Take, in order.
  std::vector<PortCall> Take();
};

}  // namespace exchange_test

#include "port_calls.h"

#include <sys/ioctl.h>
#include <termios.h>

#include <cstdarg>
#include <mutex>

extern "C" {
int __real_ioctl(int fd, unsigned long request, ...);
int __real_tcflush(int fd, int queue);
int __wrap_ioctl(int fd, unsigned long request, ...);
int __wrap_tcflush(int fd, int queue);
}

namespace exchange_test {
namespace {

// The simulator's thread makes port calls of its own: the record is shared.
std::mutex g_mutex;
int g_fd = -1;
std::vector<PortCall> g_calls;

void Note(int fd, PortCall call) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  if (fd == g_fd) g_calls.push_back(call);
}

}  // namespace

PortCallRecorder::PortCallRecorder(int fd) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_fd = fd;
  g_calls.clear();
}

PortCallRecorder::~PortCallRecorder() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_fd = -1;
  g_calls.clear();
}

std::vector<PortCall> PortCallRecorder::Take() {
  const std::lock_guard<std::mutex> lock(g_mutex);
  std::vector<PortCall> calls;
  calls.swap(g_calls);
  return calls;
}

}  // namespace exchange_test

// The third argument is taken as the type the request gives it (none, an int or a
// pointer) and passed on as that type.
int __wrap_ioctl(int fd, unsigned long request, ...) {
  va_list args;
  va_start(args, request);
  int result = 0;
  switch (request) {
    case TIOCEXCL:
    case TIOCNXCL:
    case TIOCSBRK:
    case TIOCCBRK:
    case TIOCNOTTY:
      result = __real_ioctl(fd, request);
      break;
    case TCSBRK:
    case TCSBRKP:
    case TCXONC:
    case TCFLSH:
    case TIOCSCTTY:
    case TIOCMIWAIT:
      result = __real_ioctl(fd, request, va_arg(args, int));
      break;
    default: {
      void* argument = va_arg(args, void*);
      if (request == TIOCOUTQ) exchange_test::Note(fd, exchange_test::PortCall::OutputQueue);
      result = __real_ioctl(fd, request, argument);
      break;
    }
  }
  va_end(args);
  return result;
}

int __wrap_tcflush(int fd, int queue) {
  exchange_test::Note(fd, exchange_test::PortCall::Purge);
  return __real_tcflush(fd, queue);
}

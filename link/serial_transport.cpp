#include "link/serial_transport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/serial_speed.h"

namespace qzlink {

namespace {

constexpr int kReadWaitMs = 100;

// Raw 8N1 at the given rate; results are not looked at, the port keeps what it took.
void Configure(int fd, int baud) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return;
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  speed_t speed = platform::SpeedOfBaud(baud);
  if (speed != B0) cfsetspeed(&tio, speed);
  tcsetattr(fd, TCSANOW, &tio);
}

}  // namespace

SerialTransport::~SerialTransport() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> SerialTransport::DevicePath(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
  std::string path = name.substr(0, 5) == "/dev/" ? std::string(name) : "/dev/" + std::string(name);
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return std::nullopt;
  std::string real(resolved);
  if (real.rfind("/dev/", 0) != 0) return std::nullopt;
  struct stat st {};
  if (stat(real.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) return std::nullopt;
  return real;
}

int SerialTransport::Open(std::string_view name, int baud) {
  if (fd_ >= 0) Close();
  std::optional<std::string> path = DevicePath(name);
  if (!path) return -1;
  int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  // Exclusive: a port that another holder has locked is refused, and no later open of
  // the terminal is allowed while we hold it.
  if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
    ::close(fd);
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  Configure(fd, baud);
  tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  deviceError_ = false;
  return fd_;
}

bool SerialTransport::Close() {
  if (fd_ < 0) return false;
  tcflush(fd_, TCIOFLUSH);
  ioctl(fd_, TIOCNXCL);
  int rc = ::close(fd_);
  fd_ = -1;
  deviceError_ = false;
  return rc == 0;
}

void SerialTransport::FlushAndPurge() {
  if (fd_ < 0) return;
  tcdrain(fd_);
  tcflush(fd_, TCIOFLUSH);
}

void SerialTransport::Write(std::string_view bytes) {
  if (fd_ < 0) return;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

TransferOutcome SerialTransport::Transfer(std::string_view frame) {
  FlushAndPurge();
  Write(frame);
  return TransferOutcome::ReadReply;
}

bool SerialTransport::FetchByte(uint8_t* byte) {
  if (fd_ < 0) {
    deviceError_ = true;  // a read on no port fails
    return false;
  }
  pollfd p{fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, platform::CurrentClock().TimeoutMs(kReadWaitMs));
  if (ready == 0) return false;  // silence: no error
  if (ready < 0) {
    deviceError_ = errno != EINTR;
    return false;
  }
  if (!(p.revents & POLLIN)) {
    deviceError_ = true;  // hang-up or error without data
    return false;
  }
  ssize_t n = ::read(fd_, byte, 1);
  if (n == 1) return true;
  deviceError_ = n < 0 ? (errno != EINTR && errno != EAGAIN) : true;
  return false;
}

void SerialTransport::Purge() {
  if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

bool SerialTransport::DeviceError() {
  bool error = deviceError_;
  deviceError_ = false;
  return error;
}

}  // namespace qzlink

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
#include <cstdint>
#include <algorithm>

#include "link/frame.h"
#include "platform/clock.h"
#include "platform/serial_speed.h"

namespace qzlink {

namespace {

constexpr int kReadWaitMs = 100;
constexpr int kDrainStepMs = 10;  // one look at the output queue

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
  // The descriptor stays non-blocking: reads wait in poll, writes in their bound.
  Configure(fd, baud);
  tcflush(fd, TCIOFLUSH);
  DropReceived();
  fd_ = fd;
  baud_ = baud;
  deviceError_ = false;
  return fd_;
}

bool SerialTransport::Close() {
  if (fd_ < 0) return false;
  tcflush(fd_, TCIOFLUSH);
  ioctl(fd_, TIOCNXCL);
  DropReceived();
  int rc = ::close(fd_);
  fd_ = -1;
  deviceError_ = false;
  return rc == 0;
}

int SerialTransport::WriteBoundMs(std::size_t bytes) const {
  const int64_t lineMs = baud_ > 0 ? static_cast<int64_t>(bytes) * 10 * 1000 / baud_ : 0;
  return static_cast<int>(std::min<int64_t>(kWriteBoundMs + lineMs, INT_MAX));
}

bool SerialTransport::FlushAndPurge() {
  if (fd_ < 0) return true;  // nothing to drain
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(WriteBoundMs(kMaxRequestFrame));
  bool drained = false;
  for (;;) {
    int queued = 0;
    drained = ioctl(fd_, TIOCOUTQ, &queued) != 0 || queued <= 0;
    if (drained || clock.NowMs() >= deadline) break;
    ::poll(nullptr, 0, clock.TimeoutMs(kDrainStepMs));
  }
  tcflush(fd_, TCIOFLUSH);
  DropReceived();
  return drained;
}

bool SerialTransport::Write(std::string_view bytes) { return Put(bytes) == PutResult::Done; }

SerialTransport::PutResult SerialTransport::Put(std::string_view bytes) {
  if (fd_ < 0) return PutResult::Error;
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(WriteBoundMs(bytes.size()));
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) return PutResult::Error;
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0) return PutResult::TimedOut;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, INT_MAX)));
  }
  return PutResult::Done;
}

// A port that has gone away fails its write silently and the reads find nothing; only a
// drain or write that runs out of time ends the attempt here.
TransferOutcome SerialTransport::Transfer(std::string_view frame) {
  if (!FlushAndPurge() || Put(frame) == PutResult::TimedOut) return TransferOutcome::Failed;
  return TransferOutcome::ReadReply;
}

bool SerialTransport::FetchByte(uint8_t* byte) {
  if (rxNext_ == rxEnd_ && !FillReceived()) return false;
  *byte = rx_[rxNext_++];
  return true;
}

bool SerialTransport::FillReceived() {
  DropReceived();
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
  ssize_t n = ::read(fd_, rx_.data(), rx_.size());
  if (n > 0) {
    rxEnd_ = static_cast<std::size_t>(n);
    return true;
  }
  deviceError_ = n < 0 ? (errno != EINTR && errno != EAGAIN) : true;
  return false;
}

void SerialTransport::Purge() {
  DropReceived();
  if (fd_ >= 0) tcflush(fd_, TCIOFLUSH);
}

bool SerialTransport::DeviceError() {
  bool error = deviceError_;
  deviceError_ = false;
  return error;
}

}  // namespace qzlink

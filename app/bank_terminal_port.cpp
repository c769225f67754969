#include "link/serial_transport.h"

#include "app/bank_terminal_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/cp1251.h"
#include "platform/serial_speed.h"

namespace app {

namespace {

// Opens a terminal device under /dev for exclusive reading and writing; -1 with errno
// set when the name is no such device.
int OpenTerminal(const QString& name) {
  const std::optional<std::string> path = qzlink::SerialTransport::DevicePath(platform::ToCp1251(name));
  if (!path) {
    errno = ENOENT;
    return -1;
  }
  const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!isatty(fd)) {
    ::close(fd);
    errno = ENOTTY;
    return -1;
  }
  return fd;
}

// Baud rate and 8N1 into the settings record; an unknown rate keeps the port's speed.
void SetFraming(termios& tio, int baud) {
  cfmakeraw(&tio);
  tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  if (const speed_t speed = platform::SpeedOfBaud(baud); speed != B0) cfsetspeed(&tio, speed);
}

}  // namespace

bool TestOpenTerminalPort(BankTerminalPort& port, const QString& name, int baud) {
  port.BankPortTimeouts.readInterval = 0;
  port.BankPortTimeouts.readTotalMultiplier = 0;
  port.BankPortTimeouts.readTotalConstant = 5000;
  port.BankPortTimeouts.writeTotalMultiplier = 0;
  // A leading "\\.\" names the device the same way.
  port.BankPortName = name.startsWith(QLatin1String("\\\\.\\")) ? name.mid(4) : name;
  const int fd = OpenTerminal(port.BankPortName);
  port.BankPortHandle = fd;
  if (fd < 0) {
    port.BankPortError = errno;
    port.BankPortResult = false;
    return false;
  }
  port.BankPortResult = tcgetattr(fd, &port.BankPortDcb) == 0;
  SetFraming(port.BankPortDcb, baud);
  port.BankPortResult = tcsetattr(fd, TCSANOW, &port.BankPortDcb) == 0;
  // The read time-out in tenths of a second, as far as a terminal can hold it.
  termios timed = port.BankPortDcb;
  timed.c_cc[VMIN] = 0;
  timed.c_cc[VTIME] = static_cast<cc_t>(std::min(255, port.BankPortTimeouts.readTotalConstant / 100));
  const bool timeoutsSet = tcsetattr(fd, TCSANOW, &timed) == 0;
  if (timeoutsSet) port.BankPortDcb = timed;
  ::close(fd);
  return timeoutsSet;
}

}  // namespace app

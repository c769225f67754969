// Baud rates as the terminal interface names them.
#pragma once

#include <termios.h>

namespace platform {

// The terminal speed of a baud rate; B0 when the rate is not one of the standard ones.
speed_t SpeedOfBaud(int baud);

}  // namespace platform

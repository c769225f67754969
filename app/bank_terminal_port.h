// The bank POS terminal's serial port as the main window leaves it for the fiscal
// receipt window: the port's name, and what the panel's port test recorded. Kept here
// until the fiscal receipt window keeps it.
#pragma once

#include <QString>
#include <termios.h>

namespace app {

struct BankTerminalPort {
  // Time-outs in ms: read interval, read total multiplier and constant, write total
  // multiplier and constant.
  struct Timeouts {
    int readInterval = 0;
    int readTotalMultiplier = 0;
    int readTotalConstant = 0;
    int writeTotalMultiplier = 0;
    int writeTotalConstant = 0;
  };

  QString BankPortName;       // the device's name
  int BankPortHandle = -1;    // the handle of the last test-open; -1 when it failed
  termios BankPortDcb{};      // the port's settings as last read and set
  Timeouts BankPortTimeouts;
  int BankPortError = 0;      // the system's error code after a failed open
  bool BankPortResult = false;  // result of the last settings call
};

// The program's one instance.
BankTerminalPort& TheBankTerminalPort();

// The panel's test of a terminal port: opens the named terminal device (read and write,
// exclusive, existing devices only), reads its settings, sets baud 8N1 and the read
// time-outs, and closes it again. True when every step succeeded. The name, handle,
// error and results go into `port` as far as the test got.
bool TestOpenTerminalPort(BankTerminalPort& port, const QString& name, int baud);

}  // namespace app

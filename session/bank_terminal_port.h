// The bank POS terminal's serial port record as the main window and the fiscal receipt
// window share it: the port's name, and what the panel's port test recorded.
#pragma once

#include <QString>
#include <termios.h>

namespace session {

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

}  // namespace session

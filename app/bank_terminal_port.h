// The main window's test of the bank POS terminal's port.
#pragma once

#include <QString>

#include "session/bank_terminal_port.h"

namespace app {

using session::BankTerminalPort;

// The panel's test of a terminal port: opens the named terminal device (read and write,
// exclusive, existing devices only), reads its settings, sets baud 8N1 and the read
// time-outs, and closes it again. True when every step succeeded. The name, handle,
// error and results go into `port` as far as the test got.
bool TestOpenTerminalPort(BankTerminalPort& port, const QString& name, int baud);

}  // namespace app

// Payment types: the permission byte of a payment type (commands 2Dh and 2Eh) and the
// line that prints one payment type in a non-fiscal receipt.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace sales {

// Bits of the permission byte.
inline constexpr int kPaySale = 0x01;
inline constexpr int kPayReturn = 0x02;
inline constexpr int kPayTerminal = 0x10;
inline constexpr int kPayCashChange = 0x80;

// Whether a model has the terminal bit (and the grid's terminal column).
bool HasTerminalColumn(const QString& model);

// The byte to send; payment 0 never gets the terminal bit.
int PermissionByte(bool sale, bool giveBack, bool cashChange, bool terminal, bool paymentZero);

// The permission byte of a reply's hexadecimal field (its lowest byte); nothing when the
// text is empty or not a hexadecimal number.
std::optional<int> ParsePermission(std::string_view hex);

// "<n> - <name> :<sale>-<return>-<change>[-<terminal>].\n", each flag "1" or "0";
// Windows-1251 bytes, the name as received.
std::string PaymentPrintLine(int number, std::string_view name, int permission, bool terminal);

}  // namespace sales

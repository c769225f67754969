/*
 * Packs the permissions of a payment type into one byte, reads such a byte back from hexadecimal
 * text and prints it as a line of flags.
 */
#include "sales/payment_types.h"

namespace sales {

namespace {

const char* Flag(int permission, int bit) { return (permission & bit) != 0 ? "1" : "0"; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// A substring test, so a longer model text that contains this name matches too.
bool HasTerminalColumn(const QString& model) { return model.contains(QStringLiteral("Velkor KT-270")); }

int PermissionByte(bool sale, bool giveBack, bool cashChange, bool terminal, bool paymentZero) {
  int permission = 0;
  if (sale) permission |= kPaySale;
  if (giveBack) permission |= kPayReturn;
  if (cashChange) permission |= kPayCashChange;
  // Sale and terminal give 0x01 | 0x10 = 0x11, but for payment 0 only 0x01.
  if (terminal && !paymentZero) permission |= kPayTerminal;
  return permission;
}

std::optional<int> ParsePermission(std::string_view hex) {
  // Eight digits are the most that fit the 32 bits of value, so the loop cannot overflow it.
  if (hex.empty() || hex.size() > 8) return std::nullopt;
  unsigned value = 0;
  for (const char c : hex) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // "0191" is 0x191 and yields 0x91.
  return static_cast<int>(value & 0xFF);
}

std::string PaymentPrintLine(int number, std::string_view name, int permission, bool terminal) {
  std::string line = std::to_string(number) + " - ";
  line += name;
  line += std::string(" :") + Flag(permission, kPaySale) + "-" + Flag(permission, kPayReturn) + "-" +
          Flag(permission, kPayCashChange);
  // Number 2, name "Card" and 0x11 give "2 - Card :1-0-0-1." with the terminal flag, "2 - Card
  // :1-0-0." without it.
  if (terminal) line += std::string("-") + Flag(permission, kPayTerminal);
  line += ".\n";
  return line;
}

}  // namespace sales

// Service windows: 34h-36h the maintenance reminder, 84h info reports, 88h/89h service
// counters, F0h-F2h the flash memory; and minimal 60h/65h non-fiscal receipts for the
// reports printed inside one.
#include <cstdio>
#include <string>

#include "sim/commands.h"
#include "sim/simulator.h"

namespace sim {

namespace {

// Besides limiting the byte count, this fixes the length of the hex field at 2 * 50 = 100 digits.
constexpr int kFlashWriteBlock = 50;

// Lower-case letters also give -1, so callers that test for a negative result refuse them as a
// format error.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDdMmYy(const std::string& text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Fields: password; line kind (0 first line, 1 further line); line text.
Reply AddTempBufferLine(Register& reg, const Request& request) {
  const Fields fields(request);
  const auto kind = fields.Int(1);
  if (!kind) return MakeReply(reg, {}, FieldFormatCode(2));
  if (*kind != 0 && *kind != 1) return MakeReply(reg, {}, FieldRangeCode(2));
  ServiceToolsState& s = reg.State().service.tools;
  // Kind 0 starts a new text by dropping the lines held so far; kind 1 appends to whatever is
  // there, even if that is nothing.
  if (*kind == 0) s.reminderLines.clear();
  s.reminderLines.push_back(fields.Text(2));
  return MakeReply(reg);
}

// Fields: old password; new password; date DDMMYY; days; event mask (two hex digits).
Reply SetServiceReminder(Register& reg, const Request& request) {
  const Fields fields(request);
  ServiceToolsState& s = reg.State().service.tools;
  // Field 0 is compared with the stored reminder password, and only once a non-empty one is
  // stored, so the first request can set it.
  if (!s.reminderPassword.empty() && fields.Text(0) != s.reminderPassword) return MakeReply(reg, {}, FieldRangeCode(1));
  if (!IsDdMmYy(fields.Text(2))) return MakeReply(reg, {}, FieldFormatCode(3));
  const auto days = fields.Int(3);
  if (!days) return MakeReply(reg, {}, FieldFormatCode(4));
  const std::string mask = fields.Text(4);
  if (mask.size() != 2 || HexDigit(mask[0]) < 0 || HexDigit(mask[1]) < 0) return MakeReply(reg, {}, FieldFormatCode(5));
  // Assignments start only after every check has passed, so a refused request leaves the previous
  // reminder whole.
  s.reminderPassword = fields.Text(1);
  s.reminderDate = fields.Text(2);
  s.reminderDays = *days;
  // The first digit is the high half: "A5" becomes 10 << 4 | 5 = 165.
  s.reminderMask = HexDigit(mask[0]) << 4 | HexDigit(mask[1]);
  return MakeReply(reg);
}

// Reply fields: date DDMMYY; days; event mask in hex.
Reply GetServiceReminder(Register& reg, const Request&) {
  const ServiceToolsState& s = reg.State().service.tools;
  char mask[8];
  // Masking to one byte keeps the output at two digits, which fit the buffer with the terminator;
  // 5 is answered as "05".
  std::snprintf(mask, sizeof mask, "%02X", static_cast<unsigned>(s.reminderMask & 0xFF));
  return MakeReply(reg, s.reminderDate + ";" + std::to_string(s.reminderDays) + ";" + mask + ";");
}

// Fields: password; report type.
Reply PrintInfoReport(Register& reg, const Request& request) {
  const auto type = Fields(request).Int(1);
  if (!type) return MakeReply(reg, {}, FieldFormatCode(2));
  reg.State().service.tools.infoReports.push_back(*type);
  return MakeReply(reg);
}

// The counter number of field 1 (0..71), or the reply that refuses it.
std::optional<size_t> CounterOf(Register& reg, const Fields& fields, Reply* refusal) {
  const auto counter = fields.Int(1);
  if (!counter) {
    *refusal = MakeReply(reg, {}, FieldFormatCode(2));
    return std::nullopt;
  }
  // The limit follows the size of the counter array, cast to a signed type so that a negative
  // number is compared correctly.
  if (*counter < 0 || *counter >= static_cast<long long>(reg.State().service.serviceCounters.size())) {
    *refusal = MakeReply(reg, {}, FieldRangeCode(2));
    return std::nullopt;
  }
  // On success the refusal is left untouched, so callers may return it only when the result is
  // empty.
  return static_cast<size_t>(*counter);
}

// Fields: password; counter number; value.
Reply SetServiceCounter(Register& reg, const Request& request) {
  const Fields fields(request);
  Reply refusal;
  const std::optional<size_t> counter = CounterOf(reg, fields, &refusal);
  if (!counter) return refusal;
  const auto value = fields.Int(2);
  if (!value) return MakeReply(reg, {}, FieldFormatCode(3));
  reg.State().service.serviceCounters[*counter] = *value;
  return MakeReply(reg);
}

// Fields: password; counter number. Reply field: the value.
Reply GetServiceCounter(Register& reg, const Request& request) {
  const Fields fields(request);
  Reply refusal;
  const std::optional<size_t> counter = CounterOf(reg, fields, &refusal);
  if (!counter) return refusal;
  return MakeReply(reg, std::to_string(reg.State().service.serviceCounters[*counter]) + ";");
}

// Emptying the map is enough to erase the memory, because ReadFlashBlock answers FF for an address
// with no entry.
Reply ClearFlash(Register& reg, const Request&) {
  reg.State().service.tools.flash.clear();
  return MakeReply(reg);
}

// Fields: password; address. Reply fields: byte count; the bytes in upper-case hex.
Reply ReadFlashBlock(Register& reg, const Request& request) {
  const auto address = Fields(request).Int(1);
  if (!address) return MakeReply(reg, {}, FieldFormatCode(2));
  const ServiceToolsState& s = reg.State().service.tools;
  // An address equal to the flash size is accepted and reads zero bytes, giving the reply "0;;".
  if (*address < 0 || *address > s.flashSize) return MakeReply(reg, {}, FieldRangeCode(2));
  // A read near the end is shortened: with a flash size of 1000 and a read block of 64, address
  // 990 yields 10 bytes.
  const long long n = std::min<long long>(s.flashReadBlock, s.flashSize - *address);
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (long long i = 0; i < n; ++i) {
    const auto it = s.flash.find(*address + i);
    const uint8_t b = it == s.flash.end() ? 0xFF : it->second;
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return MakeReply(reg, std::to_string(n) + ";" + hex + ";");
}

// Fields: password; address; byte count 1..50; 100 hex digits.
Reply WriteFlashBlock(Register& reg, const Request& request) {
  const Fields fields(request);
  ServiceToolsState& s = reg.State().service.tools;
  const auto address = fields.Int(1);
  if (!address) return MakeReply(reg, {}, FieldFormatCode(2));
  const auto n = fields.Int(2);
  if (!n) return MakeReply(reg, {}, FieldFormatCode(3));
  // The count is checked before the address because the highest allowed address depends on it:
  // with a flash size of 1000 and 50 bytes, that is 950.
  if (*n < 1 || *n > kFlashWriteBlock) return MakeReply(reg, {}, FieldRangeCode(3));
  if (*address < 0 || *address > s.flashSize - *n) return MakeReply(reg, {}, FieldRangeCode(2));
  const std::string hex = fields.Text(3);
  // The hex field has its full length whatever the count; for fewer than 50 bytes the remaining
  // digits are padding that is checked but not stored.
  if (hex.size() != 2 * kFlashWriteBlock) return MakeReply(reg, {}, FieldFormatCode(4));
  // Checking all digits before the first write means a refused block changes nothing, and HexDigit
  // cannot return -1 in the loop below.
  for (char c : hex)
    if (HexDigit(c) < 0) return MakeReply(reg, {}, FieldFormatCode(4));
  for (long long i = 0; i < *n; ++i) {
    // Byte i comes from digits 2i and 2i + 1, high half first: "3F" is stored as 3 << 4 | 15 = 63.
    // Existing bytes are simply overwritten, with no need to clear the flash first.
    s.flash[*address + i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  }
  return MakeReply(reg);
}

}  // namespace

void RegisterServiceCommands(Register& reg) {
  reg.On(0x34, AddTempBufferLine);
  reg.On(0x35, SetServiceReminder);
  reg.On(0x36, GetServiceReminder);
  reg.On(0x84, PrintInfoReport);
  reg.On(0x88, SetServiceCounter);
  reg.On(0x89, GetServiceCounter);
  reg.On(0xF0, ClearFlash);
  reg.On(0xF1, ReadFlashBlock);
  reg.On(0xF2, WriteFlashBlock);
}

}  // namespace sim

// The flash dump file and the flash blocks: a binary image of a stretch of the register's
// flash memory (byte k is the flash byte at start + k; no header, no padding), whose name
// may carry its start and count ("name_<start>_<count>.ext"), and the F1h/F2h data texts
// and hexadecimal block fields.
#pragma once

#include "status/status_bytes.h"
#include <QFile>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace status {

// Bytes moved by one F2h block at most, and the characters of its hexadecimal field.
inline constexpr int kFlashBlockBytes = 50;
inline constexpr int kFlashHexChars = 2 * kFlashBlockBytes;

// The start and count texts a dump file's name carries.
struct DumpBounds {
  QString start;
  QString count;
};

// Scans the name (without its folder) from its end: the last '.', then the two last
// underscores before it. "flash_0_2048.bin" gives 0 and 2048; with fewer than two
// underscores, or no dot right of the second, nothing.
std::optional<DumpBounds> DumpBoundsFromName(const QString& path);

// Data texts: F1h {password};{address}; and F2h {password};{address};{n};{hex};.
std::string FlashReadData(std::string_view password, int64_t address);
std::string FlashWriteData(std::string_view password, int64_t address, int n, std::string_view hex);

// The block's bytes as two upper-case hexadecimal digits each, then '0' up to 100
// characters; at most kFlashBlockBytes bytes are taken.
std::string BlockToHex(std::string_view bytes);
// The first n bytes of a reply's hexadecimal field: digits '0'-'9' and 'A'-'F' only,
// 2n of them; nothing when a character is anything else or the field is shorter.
std::optional<std::string> HexToBlock(std::string_view field, int64_t n);
// The byte count an F1h reply announces: leading blanks, a sign and the leading digits
// (0 when there are none; far too large counts are held at the int64 limits).
int64_t AnnouncedByteCount(std::string_view field);

// The gauge's position for `done` of `count` bytes: 0 to 100, truncated, never overflowing.
int FlashGauge(int64_t done, int64_t count);


// A dump file open for one transfer: created anew (read from the register) or read from
// its first byte (written to the register). Closed when it goes.
class DumpFile {
 public:
  // Creates or empties the file; false when it cannot be created.
  bool Create(const QString& path);
  // Opens the file for reading; false when it cannot be opened.
  bool Open(const QString& path);
  // Appends bytes; false when they could not all be written.
  bool Append(std::string_view bytes);
  // The next n bytes; nothing when the file ends before the n-th.
  std::optional<std::string> Next(int n);
  void Close() { file_.close(); }

 private:
  QFile file_;
};

}  // namespace status

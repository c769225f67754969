// The flash dump file and the flash blocks: a binary image of a stretch of the register's
// flash memory (byte k is the flash byte at start + k; no header, no padding), whose name
// may carry its start and count ("name_<start>_<count>.ext"), and the F1h/F2h data texts
// and hexadecimal block fields.
#pragma once

#include "status/status_bytes.h"
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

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
// The first n bytes of a reply's hexadecimal field, two digits '0'-'9' or 'A'-'F' each,
// up to the first pair that is anything else (or the field's end): complete when all n
// were good (n <= 0: none, complete).
struct HexBlock {
  std::string bytes;
  bool complete = false;
};
HexBlock DecodeHexBlock(std::string_view field, int64_t n);
// The byte count an F1h reply announces: leading blanks, a sign and the leading digits
// (0 when there are none; far too large counts are held at the int64 limits).
int64_t AnnouncedByteCount(std::string_view field);

// The gauge's position for `done` of `count` bytes: 0 to 100, truncated, never overflowing.
int FlashGauge(int64_t done, int64_t count);


// The file a read from the register fills (through a symbolic link, the file the link
// names). The bytes go to a temporary file beside it, which takes its place only when the
// read is complete: renamed over it, or, where a rename would lose its owner, group or a
// second name, copied into it. A read that ends early, or whose bytes cannot take the
// file's place, keeps them in a file of their own beside it (PartPath, or the first of
// PartPath.1, PartPath.2, ... that is free: an earlier one is never replaced). A folder
// that takes no temporary file is refused: a long read is never written straight into an
// earlier dump.
class DumpTarget {
 public:
  // Starts the file; the target itself is not touched.
  platform::FileResult Begin(const QString& path);
  // Appends bytes; a write that fails keeps what was written before it.
  platform::FileResult Append(std::string_view bytes);
  // Puts the bytes in the target's place; when that fails they stay for KeepPart, and the
  // result says what the target holds.
  platform::FileResult Complete();
  // Keeps the bytes read so far in the first free part file (where none can be named,
  // in the temporary file); *kept is that file, or empty when no byte was read (nothing
  // is then kept).
  platform::FileResult KeepPart(QString* kept);
  // What keeping the bytes left to say besides (a temporary name not removed), or empty.
  QString Notice() const;
  qint64 Written() const;
  // The name the read was asked to fill, and the file that name finally stands for.
  const QString& Path() const { return path_; }
  QString File() const;
  // The file as a message names it (with the link the name is, when it is one).
  QString Shown() const;

 private:
  QString path_;
  std::unique_ptr<platform::FileReplacement> file_;
};

// Where a read that ended early keeps its bytes: the dump's name + ".part" (a number is
// added when that name is taken).
QString PartPath(const QString& path);

// A dump file read from its first byte (written to the register); a regular file only,
// opened without blocking. Closed when it goes.
class DumpFile {
 public:
  platform::FileResult Open(const QString& path);
  // The next n bytes; nothing when the file ends (or fails) before the n-th.
  std::optional<std::string> Next(int n);
  void Close() { file_.Close(); }

 private:
  platform::InputFile file_;
};

}  // namespace status

/*
 * Converts between flash bytes and the texts of the F1h and F2h commands, and manages the dump
 * files on both sides of a transfer. For a read, FlashReadData builds the request,
 * AnnouncedByteCount and DecodeHexBlock take the reply apart, and DumpTarget collects the bytes:
 * Begin, then Append per block, then Complete or KeepPart. For a write, DumpFile hands out exact
 * blocks, which BlockToHex and FlashWriteData turn into a command. DumpTarget's calls tolerate a
 * missing Begin: they fail or return empty values.
 */
#include "status/flash_dump.h"

#include <QFileInfo>

#include <algorithm>

#include <limits>

#include "platform/format.h"

namespace status {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Lower-case digits also end up here, so "0a" is a bad pair.
  return -1;
}

}  // namespace

std::optional<DumpBounds> DumpBoundsFromName(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  qsizetype dot = -1;
  qsizetype firstUnderscore = -1;
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    const QChar c = name.at(i);
    if (c == QLatin1Char('.') && dot < 0) {
      dot = i;
    } else if (c == QLatin1Char('_')) {
      if (firstUnderscore < 0) {
        firstUnderscore = i;
        continue;
      }
      // Both underscores were met before any dot, scanning from the end, so the name has no
      // extension after its bounds, as in "flash_0_2048".
      if (dot < 0) return std::nullopt;
      DumpBounds bounds;
      bounds.start = name.mid(i + 1, firstUnderscore - i - 1);
      // When the last dot lies left of the last underscore, count stays empty and the caller has
      // to notice it.
      if (dot > firstUnderscore) bounds.count = name.mid(firstUnderscore + 1, dot - firstUnderscore - 1);
      return bounds;
    }
  }
  return std::nullopt;
}

std::string FlashReadData(std::string_view password, int64_t address) {
  return std::string(password) + platform::FormatC(";%lld;", static_cast<long long>(address));
}

std::string FlashWriteData(std::string_view password, int64_t address, int n, std::string_view hex) {
  return std::string(password) + platform::FormatC(";%lld;%i;", static_cast<long long>(address), n) +
         std::string(hex) + ";";
}

std::string BlockToHex(std::string_view bytes) {
  std::string hex(kFlashHexChars, '0');
  const size_t n = std::min(bytes.size(), static_cast<size_t>(kFlashBlockBytes));
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    hex[2 * i] = kHexDigits[b >> 4];
    hex[2 * i + 1] = kHexDigits[b & 0x0F];
  }
  return hex;
}

HexBlock DecodeHexBlock(std::string_view field, int64_t n) {
  HexBlock block;
  if (n <= 0) {
    block.complete = true;
    return block;
  }
  // An odd last digit makes no pair: field "0A1" with n = 3 gives one byte, and the block is not
  // complete.
  const size_t pairs = std::min(static_cast<uint64_t>(n), static_cast<uint64_t>(field.size() / 2));
  block.bytes.reserve(pairs);
  for (size_t i = 0; i < pairs; ++i) {
    const int high = HexValue(field[2 * i]);
    const int low = HexValue(field[2 * i + 1]);
    // The good bytes before the bad pair are returned with complete still false: "41G0" with n = 2
    // gives the single byte 0x41.
    if (high < 0 || low < 0) return block;
    block.bytes.push_back(static_cast<char>(high << 4 | low));
  }
  block.complete = static_cast<uint64_t>(n) == pairs;
  return block;
}

int64_t AnnouncedByteCount(std::string_view field) {
  size_t i = 0;
  while (i < field.size() && (field[i] == ' ' || (field[i] >= '\t' && field[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
  // Up to this limit one more digit cannot overflow: 922337203685477579 * 10 + 9 is still below
  // the int64 maximum. The negative of that maximum fits too, so the final sign change is fine.
  constexpr int64_t kLimit = std::numeric_limits<int64_t>::max() / 10 - 1;
  int64_t value = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    if (value > kLimit) {
      value = std::numeric_limits<int64_t>::max();
      break;
    }
    value = value * 10 + (field[i] - '0');
  }
  return negative ? -value : value;
}

int FlashGauge(int64_t done, int64_t count) {
  if (count <= 0 || done <= 0) return 0;
  if (done >= count) return 100;
  // Floating point keeps done * 100 from overflowing int64. For example, 50 of 2048 bytes is 2.44
  // and gives 2.
  return static_cast<int>(static_cast<long double>(done) * 100.0L / static_cast<long double>(count));
}

QString PartPath(const QString& path) { return path + QStringLiteral(".part"); }

platform::FileResult DumpTarget::Begin(const QString& path) {
  path_ = path;
  file_ = std::make_unique<platform::FileReplacement>(path);
  return file_->Open();
}

platform::FileResult DumpTarget::Append(std::string_view bytes) {
  if (!file_) return platform::FileResult::Failed(QStringLiteral("файл не открыт"));
  return bytes.empty() ? platform::FileResult{} : file_->Write(bytes);
}

platform::FileResult DumpTarget::Complete() {
  if (!file_) return platform::FileResult::Failed(QStringLiteral("файл не открыт"));
  return file_->Commit();
}

platform::FileResult DumpTarget::KeepPart(QString* kept) {
  kept->clear();
  if (!file_) return {};
  // With no byte written there is nothing worth a part file, so the temporary one is discarded and
  // *kept stays empty.
  if (file_->Written() == 0) {
    file_->Discard();
    return {};
  }
  return file_->KeepAs(PartPath(File()), kept);
}

QString DumpTarget::Notice() const { return file_ ? file_->Notice() : QString(); }

QString DumpTarget::File() const { return file_ ? file_->File() : path_; }

QString DumpTarget::Shown() const { return platform::FileForMessage(path_, File()); }

qint64 DumpTarget::Written() const { return file_ ? file_->Written() : 0; }

platform::FileResult DumpFile::Open(const QString& path) { return file_.Open(path); }

std::optional<std::string> DumpFile::Next(int n) {
  std::string bytes;
  if (n <= 0) return bytes;
  // A short read counts as a failure, so a caller never gets a partial block.
  if (!file_.Read(n, &bytes) || bytes.size() != static_cast<size_t>(n)) return std::nullopt;
  return bytes;
}

}  // namespace status

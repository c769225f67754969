// The dump file's name bounds, the flash block texts and the gauge, without widgets.
#include "status/flash_dump.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <limits>

namespace {

// Pure functions and two file classes are tested here: bounds are taken from a dump's name, blocks
// are turned into hexadecimal text and back, progress is computed, and DumpTarget and DumpFile
// write and read the dump. DumpTarget is used in order: Begin, then Append for each block, then
// either Complete, which puts the file under its name, or KeepPart, which leaves the bytes beside
// it. File tests work in a temporary folder of their own.
TEST(FlashDump, BoundsFromTheFileName) {
  const struct {
    const char* path;
    bool found;
    const char* start;
    const char* count;
  } cases[] = {
      {"flash_0_2048.bin", true, "0", "2048"},
      {"/tmp/my_dump_100_50.bin", true, "100", "50"},
      {"dir_9_9/dump_10_20.BIN", true, "10", "20"},
      {"a_1_2.tar.gz", true, "1", "2.tar"},  // the last dot counts
      {"a_1.x_2", true, "1.x", ""},         // the dot left of the last underscore: no count
      {"dump_100.bin", false, "", ""},
      {"a_1_2", false, "", ""},
      {"nothing.bin", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The last two underscores and the last dot delimit the texts, so the folder "dir_9_9" does
    // not disturb "10" and "20". The texts are not checked to be numbers, as "2.tar" shows.
    const std::optional<status::DumpBounds> bounds = status::DumpBoundsFromName(QString::fromUtf8(c.path));
    ASSERT_EQ(bounds.has_value(), c.found);
    if (!bounds) continue;
    EXPECT_EQ(bounds->start, QString::fromUtf8(c.start));
    EXPECT_EQ(bounds->count, QString::fromUtf8(c.count));
  }
}

TEST(FlashDump, BlockTextsAreUpperCaseHexPaddedToOneHundred) {
  EXPECT_EQ(status::FlashReadData("135790", 4294967296LL), "135790;4294967296;");
  // The length is passed explicitly because the first byte is zero and would end a C string.
  const std::string hex = status::BlockToHex(std::string("\x00\x0a\xff\x5c", 4));
  EXPECT_EQ(hex, "000AFF5C" + std::string(92, '0'));
  EXPECT_EQ(status::FlashWriteData("pw", 2147483650LL, 4, hex), "pw;2147483650;4;" + hex + ";");
  EXPECT_EQ(status::BlockToHex(std::string(60, '\x11')), std::string(100, '1'));  // never past 50 bytes
}

// A block read whole: its bytes, or nothing when any of the n pairs was bad.
std::optional<std::string> WholeBlock(std::string_view field, int64_t n) {
  // DecodeHexBlock returns the good bytes even on failure; this wrapper drops them so a test can
  // ask for all or nothing.
  status::HexBlock block = status::DecodeHexBlock(field, n);
  if (!block.complete) return std::nullopt;
  return std::move(block.bytes);
}

TEST(FlashDump, HexFieldsTakeUpperCaseDigitsOnly) {
  EXPECT_EQ(WholeBlock("000AFF5C", 4), std::string("\x00\x0a\xff\x5c", 4));
  EXPECT_EQ(WholeBlock("0AFFjunk", 2), std::string("\x0a\xff", 2));  // only 2n characters are read
  EXPECT_EQ(WholeBlock("", 0), std::string());
  // A negative count asks for no pairs, so even a bad field gives a complete, empty block.
  EXPECT_EQ(WholeBlock("zz", -3), std::string());
  for (const char* bad : {"0a", "0 ", "0", "G0", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(WholeBlock(bad, 1).has_value());
  }
  // Twice this count does not fit in 64 bits; decoding must stop at the field's end without
  // relying on that product.
  EXPECT_FALSE(WholeBlock("00", std::numeric_limits<int64_t>::max()).has_value());
}

TEST(FlashDump, ABadFieldGivesTheBytesBeforeItsFirstBadPair) {
  const struct {
    const char* field;
    int64_t n;
    std::string bytes;
    bool complete;
  } cases[] = {
      {"0A0B0C", 3, std::string("\x0a\x0b\x0c", 3), true},
      {"0A0B0CxD0E", 5, std::string("\x0a\x0b\x0c", 3), false},  // bad at the fourth byte
      {"0A0b", 2, std::string("\x0a", 1), false},
      {"0A0", 2, std::string("\x0a", 1), false},                    // the field ends inside
      {"zz", 1, std::string(), false},
      {"00", std::numeric_limits<int64_t>::max(), std::string(1, '\0'), false},
      {"", 0, std::string(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const status::HexBlock block = status::DecodeHexBlock(c.field, c.n);
    // In "0A0B0CxD0E" the fourth pair is "xD", so three bytes come back and the valid "0E" after
    // it is not picked up.
    EXPECT_EQ(block.bytes, c.bytes);
    EXPECT_EQ(block.complete, c.complete);
  }
}

TEST(FlashDump, AnnouncedCountReadsLeadingDigits) {
  EXPECT_EQ(status::AnnouncedByteCount("50"), 50);
  // Leading spaces are skipped and reading stops at the first character that is not a digit.
  EXPECT_EQ(status::AnnouncedByteCount("  20x"), 20);
  EXPECT_EQ(status::AnnouncedByteCount("-3"), -3);
  EXPECT_EQ(status::AnnouncedByteCount("abc"), 0);
  EXPECT_EQ(status::AnnouncedByteCount(""), 0);
  // A number too large for 64 bits gives the largest value instead of wrapping.
  EXPECT_EQ(status::AnnouncedByteCount("99999999999999999999999"), std::numeric_limits<int64_t>::max());
}

TEST(FlashDump, GaugeStaysWithinZeroToHundredWithoutOverflow) {
  EXPECT_EQ(status::FlashGauge(0, 120), 0);
  // 50 * 100 / 120 is 41.67, and the fraction is dropped.
  EXPECT_EQ(status::FlashGauge(50, 120), 41);
  EXPECT_EQ(status::FlashGauge(150, 120), 100);
  EXPECT_EQ(status::FlashGauge(-5, 120), 0);
  // A total of zero gives 0 rather than a division by zero.
  EXPECT_EQ(status::FlashGauge(1, 0), 0);
  // 32-bit arithmetic would wrap here: (address - start) * 100 exceeds 2^31.
  EXPECT_EQ(status::FlashGauge(500000000, 999999999), 50);
  // Here even a 64-bit product with 100 would overflow, and just short of the total must still
  // read 99, not 100.
  EXPECT_EQ(status::FlashGauge(std::numeric_limits<int64_t>::max() - 1, std::numeric_limits<int64_t>::max()), 99);
}

TEST(FlashDump, StatusBytesText) {
  EXPECT_EQ(status::StatusBytesText({0, 0, 0, 0, 0, 0}), QStringLiteral("00 00 00 00 00 00"));
  EXPECT_EQ(status::StatusBytesText({0x7F, 0x0A, 1, 2, 3, 0x20}), QStringLiteral("7F 0A 01 02 03 20"));
}

// The dump appears under its name only on Complete, and reading it back gives whole blocks or
// nothing.
TEST(FlashDump, FileReadsWhatItWroteAndStopsAtItsEnd) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("d_0_3.bin"));
  status::DumpTarget out;
  ASSERT_TRUE(out.Begin(path));
  EXPECT_TRUE(out.Append(std::string("\x01\x02", 2)));
  EXPECT_TRUE(out.Append(std::string("\x03", 1)));
  EXPECT_EQ(out.Written(), 3);
  EXPECT_FALSE(QFile::exists(path));  // nothing under the name before the read completes
  ASSERT_TRUE(out.Complete());
  status::DumpFile in;
  ASSERT_TRUE(in.Open(path));
  EXPECT_EQ(in.Next(2), std::string("\x01\x02", 2));
  // One byte is left but two are asked for: the result is nothing, not a short block.
  EXPECT_FALSE(in.Next(2).has_value());
  EXPECT_FALSE(status::DumpFile().Open(dir.filePath(QStringLiteral("missing.bin"))));
  EXPECT_FALSE(status::DumpTarget().Begin(dir.filePath(QStringLiteral("no/such/folder.bin"))));
}

TEST(FlashDump, AReadThatEndsEarlyKeepsItsBytesBesideTheDump) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("d.bin"));
  QString kept;
  {
    status::DumpTarget nothing;
    ASSERT_TRUE(nothing.Begin(path));
    // Keeping succeeds with nothing to keep; the empty name tells the caller that there is no
    // file.
    ASSERT_TRUE(nothing.KeepPart(&kept));
    EXPECT_TRUE(kept.isEmpty());  // no byte read: no file kept
  }
  status::DumpTarget some;
  ASSERT_TRUE(some.Begin(path));
  ASSERT_TRUE(some.Append("ab"));
  ASSERT_TRUE(some.KeepPart(&kept));
  EXPECT_EQ(kept, status::PartPath(path));
  EXPECT_EQ(kept, path + QStringLiteral(".part"));
  QFile part(kept);
  ASSERT_TRUE(part.open(QIODevice::ReadOnly));
  EXPECT_EQ(part.readAll(), "ab");
  EXPECT_FALSE(QFile::exists(path));
  // Hidden files are listed too, so a leftover temporary file from either target would show up
  // here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("d.bin.part")});
}

}  // namespace

/*
 * Checks the conversions between Windows-1251 bytes and text in both directions: all 256 byte
 * values must survive a round trip, listed Cyrillic letters must map to fixed bytes, and a
 * character without a byte must become one question mark.
 */
#include <gtest/gtest.h>

#include "platform/cp1251.h"

namespace {

TEST(Cp1251, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    const QString text = platform::FromCp1251(one);
    ASSERT_EQ(text.size(), 1) << b;
    EXPECT_EQ(platform::ToCp1251(text), one) << b;
  }
}

TEST(Cp1251, UkrainianAndRussianLettersBothWays) {
  struct Case { const char* utf8; unsigned char byte; };
  const Case cases[] = {
      {"Є", 0xAA}, {"є", 0xBA}, {"І", 0xB2}, {"і", 0xB3}, {"Ї", 0xAF}, {"ї", 0xBF},
      {"Ґ", 0xA5}, {"ґ", 0xB4}, {"А", 0xC0}, {"я", 0xFF}, {"Ё", 0xA8}, {"ё", 0xB8},
      {"Ж", 0xC6}, {"ш", 0xF8}, {"№", 0xB9},
  };
  for (const Case& c : cases) {
    const std::string bytes = platform::Utf8ToCp1251(c.utf8);
    ASSERT_EQ(bytes.size(), 1u) << c.utf8;
    // Where char is signed, byte 0xAA reads as -86, so without the cast it would not equal the
    // unsigned 170 in the table.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.byte) << c.utf8;
    EXPECT_EQ(platform::Cp1251ToUtf8(bytes), c.utf8);
  }
  EXPECT_EQ(platform::Utf8ToCp1251("Успешно!"), "\xD3\xF1\xEF\xE5\xF8\xED\xEE!");
}

TEST(Cp1251, CharacterWithoutByteBecomesQuestionMark) {
  EXPECT_EQ(platform::Utf8ToCp1251("a\xE2\x82\xB4" "b"), "a?b");     // hryvnia sign
  EXPECT_EQ(platform::Utf8ToCp1251("\xF0\x9F\x98\x80"), "?");       // one character outside the BMP
  EXPECT_EQ(platform::Cp1251Length(QString::fromUtf8("Київ")), 4);
}

}  // namespace

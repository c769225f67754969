// The register's date and time texts and the decimal-point field.
#include <gtest/gtest.h>

#include "settings/date_time_text.h"

namespace {

using settings::DateToDdMmYy;
using settings::DecimalPointPosition;
using settings::IsValidHhMm;
using settings::ParseDdMmYy;

// The table is checked both ways. 5 March 2025 becomes "050325" with day and month padded to two
// digits, and parsing has to add 2000 to the two-digit year to get the same date back, so the
// round trip holds for 2000 to 2099.
TEST(DateTimeText, DatesAsDdMmYy) {
  const struct {
    QDate date;
    const char* text;
  } cases[] = {
      {QDate(2025, 3, 5), "050325"},
      {QDate(2024, 12, 31), "311224"},
      {QDate(2000, 1, 1), "010100"},
      {QDate(2099, 10, 9), "091099"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateToDdMmYy(c.date), QString::fromLatin1(c.text));
    EXPECT_EQ(ParseDdMmYy(QString::fromLatin1(c.text)), c.date) << c.text;
  }
}

TEST(DateTimeText, OnlySixDigitsOfARealDateAreADate) {
  // "290223" fails because 2023 has no 29 February, while the same day in 2024 parses below. "31
  // 224", "-11224" and the full-width digits are six characters long, so a length check alone
  // would let them through.
  const char* const bad[] = {"321224", "311324", "000124", "310424", "290223", "001224", "",
                             "3112",   "3112245", "31122A", "31 224", "-11224", "３１１２２４"};
  for (const char* text : bad) EXPECT_FALSE(ParseDdMmYy(QString::fromUtf8(text)).has_value()) << text;
  EXPECT_EQ(ParseDdMmYy(QStringLiteral("290224")), QDate(2024, 2, 29));
}

TEST(DateTimeText, TimesAsHhMm) {
  const char* const good[] = {"0000", "0930", "2359", "1200"};
  const char* const bad[] = {"", "9:30", "09:30", "930", "09300", "2400", "0960", "ab30", " 930", "-930", "９３０"};
  for (const char* text : good) EXPECT_TRUE(IsValidHhMm(QString::fromUtf8(text))) << text;
  for (const char* text : bad) EXPECT_FALSE(IsValidHhMm(QString::fromUtf8(text))) << text;
  // Seconds are dropped, not rounded: 9:30:59 stays "0930".
  EXPECT_EQ(settings::TimeToHhMm(QTime(9, 30, 59)), QStringLiteral("0930"));
  EXPECT_EQ(settings::TimeToHhMm(QTime(23, 5)), QStringLiteral("2305"));
}

// The whole leading number counts, not its first digit: "2x" gives 2, but "12" is refused because
// only 0 to 3 are positions. The twenty-digit field is too big for an int and must give no
// position either.
TEST(DateTimeText, DecimalPointFromItsLeadingDigits) {
  const struct {
    const char* field;
    std::optional<int> position;
  } cases[] = {
      {"0", 0}, {"2", 2}, {"3", 3}, {" 1", 1}, {"2x", 2}, {"4", std::nullopt}, {"12", std::nullopt},
      {"-1", std::nullopt}, {"", std::nullopt}, {"x", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalPointPosition(QString::fromLatin1(c.field)), c.position) << c.field;
}

}  // namespace

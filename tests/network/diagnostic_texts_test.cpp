// The diagnostic windows' texts without widgets: the modem report's dates and state byte,
// the schedule's cells and start time, the internal log's lines and file bytes.
#include <gtest/gtest.h>

#include "network/diagnostic_texts.h"

namespace {

// The expected texts are those of inserting the separators at offsets 8, 6, 4 and 2, in that
// order, so that no insertion moves an offset still to come. An offset past the end appends:
// "1503" turns into "1503:", "1503: ", "1503-: " and finally "15-03-: ".
TEST(ModemDateTime, InsertsFromTheBackSoShortFieldsAppend) {
  const std::pair<const char*, const char*> cases[] = {
      {"1503241030", "15-03-24 10:30"}, {"15032410", "15-03-24 10:"}, {"150324", "15-03-24 :"},
      {"1503", "15-03-: "},             {"", ": --"},                 {"150324103059", "15-03-24 10:3059"},
  };
  for (const auto& [field, shown] : cases) EXPECT_EQ(network::ModemDateTime(field), shown) << field;
}

// The first character gives the high half of the byte and the second the low half, so "8" is 0x80.
// A character that does not count, or is absent, leaves its half zero: "a5" gives 0x05. A third
// one is ignored.
TEST(ModemStateByte, OnlyDigitsAndCapitalHexCount) {
  const std::pair<const char*, int> cases[] = {{"A5", 0xA5}, {"a5", 0x05}, {"8", 0x80}, {"", 0},
                                               {"G1", 0x01}, {"1", 0x10}, {"FF7", 0xFF}, {"0C", 0x0C}};
  for (const auto& [field, byte] : cases) EXPECT_EQ(network::ModemStateByte(field), byte) << field;
}

TEST(EventCells, DateTimeAndPeriodAsTheGridShowsThem) {
  EXPECT_EQ(network::EventDateCell("150324"), QStringLiteral("15.03.2024"));
  EXPECT_EQ(network::EventDateCell("0101 7"), std::nullopt);
  EXPECT_EQ(network::EventDateCell("0101"), std::nullopt);
  EXPECT_EQ(network::EventTimeCell("0930"), QStringLiteral("09:30"));
  EXPECT_EQ(network::EventTimeCell("1"), QStringLiteral("1:"));
}

// A blank or "_" that the mask leaves before the hour is dropped, the minutes must fill both
// digits, and the colon is not part of the result.
TEST(EventTimeParam, HourZeroPaddedWhateverTheMaskShows) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"9:05", "0905"},  {"_9:05", "0905"}, {" 9:05", "0905"}, {"09:30", "0930"}, {"23:59", "2359"},
      {"1:00", "0100"},  {":05", std::nullopt}, {"9:5", std::nullopt}, {"9:", std::nullopt},
      {"905", std::nullopt}, {"123:00", std::nullopt}, {"a9:05", std::nullopt},
  };
  for (const auto& [masked, param] : cases) EXPECT_EQ(network::EventTimeParam(QString::fromUtf8(masked)), param) << masked;
}

TEST(EventStartTimeText, HourAndMinutesInTwoDigits) {
  EXPECT_EQ(network::EventStartTimeText(10, 0), QStringLiteral("10:00"));
  EXPECT_EQ(network::EventStartTimeText(0, 7), QStringLiteral("00:07"));
  EXPECT_EQ(network::EventStartTimeText(9, 5), QStringLiteral("09:05"));
  EXPECT_EQ(network::EventStartTimeText(23, 59), QStringLiteral("23:59"));
}

TEST(LeadingNumber, DigitsAfterBlanksAndSign) {
  EXPECT_EQ(network::LeadingNumber("300"), 300);
  EXPECT_EQ(network::LeadingNumber("  42abc"), 42);
  EXPECT_EQ(network::LeadingNumber("-3"), -3);
  EXPECT_EQ(network::LeadingNumber("+7"), 7);
  EXPECT_EQ(network::LeadingNumber("x1"), 0);
  EXPECT_EQ(network::LeadingNumber(""), 0);
  EXPECT_GT(network::LeadingNumber("99999999999999999999999"), 0);  // no overflow
}

// f[2] and f[3] are left out of the line, and trimming begins at f[6], so f[1] and f[4] keep their
// outer blanks. Each ';', CR or LF inside a value becomes one blank, because it would otherwise
// start a new column or line; "g\r\nh" therefore gets two.
TEST(InternalLogLine, NineValuesTrimmedFromSixAndNeverSplit) {
  std::array<std::string_view, 11> f{"1", " a ", "x", "300", " 12 ", "b\rc", " 12 ", "\t d\n", "", "e;f", "g\r\nh"};
  EXPECT_EQ(network::InternalLogLine(f), "1; a ; 12 ;b c;12;d;;e f;g  h;");
  std::array<std::string_view, 11> empty{};
  EXPECT_EQ(network::InternalLogLine(empty), ";;;;;;;;;");
}

TEST(InternalLogFile, Cp1251LinesEachEndedByCrLf) {
  EXPECT_EQ(network::MemoLines(QString()), QStringList());
  // The final line break ends "b" and adds no empty third line, while an empty line in the middle
  // is kept.
  EXPECT_EQ(network::MemoLines(QStringLiteral("a\nb\n")), (QStringList{"a", "b"}));
  EXPECT_EQ(network::MemoLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
  EXPECT_EQ(network::InternalLogFileBytes({QStringLiteral("Ёж;1;"), QStringLiteral("b")}),
            QByteArray("\xA8\xE6;1;\r\nb\r\n"));
  EXPECT_EQ(network::InternalLogFileBytes({}), QByteArray());
}

}  // namespace

// What the report windows make of typed values and replies, without widgets.
#include <gtest/gtest.h>

#include "status/report_texts.h"

namespace {

// Checks the plain functions behind the report windows with tables of inputs and expected results,
// so neither a register nor a form is needed. For flags, digits are read from the start until
// another character: 001 followed by a space gives 1, 10 gives ten, and a leading space leaves no
// digits. A number too long for 64 bits must not wrap round to 1.
TEST(ReportTexts, AResourceFlagIsSetWhenItsLeadingDigitsReadOne) {
  const struct {
    const char* field;
    bool set;
  } cases[] = {{"1", true},   {"01", true},  {"1x", true},  {"001 ", true}, {"0", false}, {"2", false},
               {"10", false}, {"", false},   {"x1", false}, {" 1", false},  {"11", false},
               {"100000000000000000001", false}};
  for (const auto& c : cases) EXPECT_EQ(status::ResourceFlagSet(c.field), c.set) << '"' << c.field << '"';
}

// Day and month are padded to two digits and the year loses its century, so 2009 ends in 09.
TEST(ReportTexts, DatesGoOutAsDdMmYy) {
  EXPECT_EQ(status::DateToDdMmYy(QDate(2020, 12, 3)), QStringLiteral("031220"));
  EXPECT_EQ(status::DateToDdMmYy(QDate(2009, 1, 31)), QStringLiteral("310109"));
}

TEST(ReportTexts, TheLastGoodsCodeHasFourteenNinesForTheWideVersionsOrHighPriority) {
  const QString nine = QStringLiteral("999999999");
  const QString fourteen = QStringLiteral("99999999999999");
  const struct {
    const char* version;
    const char* priority;
    // A reference to one of the two strings above, which outlive the table.
    const QString& expected;
  } cases[] = {{"3.01", "medium", nine},    {"3.01", "high", fourteen},  {"", "high", fourteen},
               {"2.02", "medium", fourteen}, {"2.03", "medium", fourteen}, {"3.00", "", fourteen},
               {"2.01", "medium", nine},    {"3.0", "medium", nine},      {"3.01", "High", nine}};
  for (const auto& c : cases) {
    EXPECT_EQ(status::DefaultLastGoodsCode(QString::fromLatin1(c.version), QString::fromLatin1(c.priority)),
              c.expected)
        << c.version << ' ' << c.priority;
  }
}

// Small values keep a leading zero, so 0x0B becomes 0B, with one space between bytes.
TEST(ReportTexts, StatusBytesAreTwoUpperCaseHexDigitsEach) {
  EXPECT_EQ(status::StatusBytesText({0, 0, 0, 0, 0, 0}), QStringLiteral("00 00 00 00 00 00"));
  EXPECT_EQ(status::StatusBytesText({0x01, 0x2A, 0x7F, 0x10, 0x0B, 0x40}), QStringLiteral("01 2A 7F 10 0B 40"));
}

TEST(ReportTexts, AReportNumberIsAWhole32BitNumber) {
  const struct {
    const char* text;
    // An empty optional means refusal, which keeps it apart from a real number. Signs and leading
    // zeros pass; spaces, tabs and hexadecimal forms do not.
    std::optional<int> value;
  } cases[] = {{"12", 12},          {"007", 7},       {" 5 ", std::nullopt}, {"-3", -3},
               {" 5", std::nullopt}, {"5 ", std::nullopt},
               {"2147483647", 2147483647}, {"", std::nullopt},  {"12a", std::nullopt},
               {"2147483648", std::nullopt}, {"1 2", std::nullopt}, {"5\t", std::nullopt},
               {"$1A", std::nullopt}, {"1;", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(status::ParseReportNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

}  // namespace

// The wireless windows' texts and numbers without widgets.
#include "wireless/wireless_values.h"

#include <gtest/gtest.h>

#include <climits>

namespace wireless {
namespace {

// The semicolon inside the password is deliberate: it goes out unescaped, and the mask must cover
// it as well rather than stop there. An empty password gives no stars, and a mode of -1 is written
// as it is.
TEST(WiFiParamTextTest, JoinsTheFourValuesAndMasksOnlyThePassword) {
  const WiFiParams p{QStringLiteral("office"), 3, 4, QStringLiteral("s3cr;t")};
  EXPECT_EQ(WiFiParamText(p), QStringLiteral("office;3;4;s3cr;t;"));
  EXPECT_EQ(MaskedWiFiParamText(p), QStringLiteral("office;3;4;******;"));
  EXPECT_EQ(MaskedWiFiParamText(WiFiParams{}), QStringLiteral(";0;0;;"));
  EXPECT_EQ(WiFiParamText(WiFiParams{QString(), -1, 2, QString()}), QStringLiteral(";-1;2;;"));
}

// With four entries the valid indexes are 0 to 3. Text without leading digits reads as 0, the
// first entry, while a number that is read but falls outside, such as 4 or -1, gives -1.
TEST(ModeIndexTest, ReadsLeadingDigitsAndRefusesNumbersOutsideTheList) {
  const struct {
    const char* text;
    int index;
  } cases[] = {{"3", 3}, {"  2x", 2}, {"", 0}, {"abc", 0}, {"4", -1}, {"7", -1}, {"-1", -1}, {"+1", 1}};
  for (const auto& c : cases) EXPECT_EQ(ModeIndex(QString::fromLatin1(c.text), 4), c.index) << c.text;
}

// All the text before the percent sign must be one number, so 5 7% gives none. The value is not
// limited to 100, but one too large for an int is refused.
TEST(RouterLinkQualityTest, TakesTheWholeNumberBeforeTheFirstPercent) {
  const struct {
    const char* field;
    std::optional<int> quality;
  } cases[] = {{"75%", 75},          {"57% RSSI -60", 57}, {"0%", 0},  {"150%", 150},
               {"", std::nullopt},   {"57", std::nullopt}, {"ab%", std::nullopt},
               {"%", std::nullopt},  {"5 7%", std::nullopt}, {"99999999999%", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(RouterLinkQuality(c.field), c.quality) << c.field;
}

// Leading blanks, a sign and 0x are accepted, and reading stops at the first non-hex character:
// 3Fzz is 3 * 16 + 15 = 63. Eighteen F digits need 72 bits, more than a long long holds, so there
// is no value.
TEST(LeadingHexTest, ReadsAsScanfXDoes) {
  const struct {
    const char* field;
    std::optional<long long> value;
  } cases[] = {{"1F", 31},      {"1f", 31},   {" 0x20", 32}, {"A;", 10},  {"3Fzz", 63},
               {"-1", -1},      {"0x", 0},    {"", std::nullopt}, {"zz", std::nullopt},
               {"FFFFFFFFFFFFFFFFFF", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(LeadingHex(c.field), c.value) << c.field;
}

TEST(GprsQualityPercentTest, IsTheShareOfThirtyTwoTruncated) {
  EXPECT_EQ(GprsQualityPercent(31), 96);
  EXPECT_EQ(GprsQualityPercent(32), 100);
  EXPECT_EQ(GprsQualityPercent(1), 3);
  EXPECT_EQ(GprsQualityPercent(0), 0);
  // A huge quality is capped at INT_MAX; multiplying it by 100 first would overflow.
  EXPECT_EQ(GprsQualityPercent(LLONG_MAX), INT_MAX);
}

// Speed is volume * 1000 / milliseconds, truncated: 1048576000 / 2500 gives 419430. LLONG_MAX
// cannot be multiplied by 1000, so it gives no value, as do a time of zero or less and a negative
// volume.
TEST(EchoSpeedTest, DividesWithoutOverflowAndNeverByZero) {
  EXPECT_EQ(EchoSpeed(1048576, 2500), 419430);
  EXPECT_EQ(EchoSpeed(1000, 3), 333333);
  EXPECT_EQ(EchoSpeed(4194304, 2048), 2048000);
  EXPECT_EQ(EchoSpeed(1000, 250), 4000);
  EXPECT_EQ(EchoSpeed(1000, 0), std::nullopt);
  EXPECT_EQ(EchoSpeed(1000, -3), std::nullopt);
  EXPECT_EQ(EchoSpeed(-1, 10), std::nullopt);
  EXPECT_EQ(EchoSpeed(LLONG_MAX, 1), std::nullopt);
}

// Fields go by position: the empty fourth one gives no value and does not shift the fifth.
TEST(GprsInfoTest, EachFieldIsAHexNumberOrNone) {
  const GprsInfo info = DecodeGprsInfo({"1", "5", "1F", "", "3F"});
  EXPECT_EQ(info.fields[0], 1);
  EXPECT_EQ(info.fields[1], 5);
  EXPECT_EQ(info.fields[2], 31);
  EXPECT_EQ(info.fields[3], std::nullopt);
  EXPECT_EQ(info.fields[4], 63);
}

}  // namespace
}  // namespace wireless

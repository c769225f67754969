/*
 * Pins how numbers become text and how text becomes numbers. Formatting is tried under process
 * locales with a decimal comma, with ordinary printf formats and with Windows-1251 arguments. The
 * parsing tests are tables of a text and the wanted value: the strict and trimmed parsers return
 * an empty optional for text they refuse, while the lenient ones always give a number. The locale
 * is shared by the whole process, so the tests that change it do so through a guard object that
 * puts it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <climits>
#include <cstdio>
#include <string>

#include "platform/format.h"

namespace {

// Switches the whole process to a locale for one test and back afterwards.
class ProcessLocale {
 public:
  // The current name is copied into a string at once, because a later setlocale call may overwrite
  // the text it returned. If the requested locale is not installed, setlocale returns null and
  // changes nothing, and ok() reports false.
  explicit ProcessLocale(const char* name) : saved_(std::setlocale(LC_ALL, nullptr)) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string saved_;
  bool ok_ = false;
};

class FormatUnderLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(FormatUnderLocale, NumbersUseThePointWhateverTheLocale) {
  ProcessLocale locale(GetParam());
  if (!locale.ok()) GTEST_SKIP() << GetParam() << " is not installed";
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the locale really uses a comma

  EXPECT_EQ(platform::FormatC("%-#.2lf", 12.5), "12.50");
  EXPECT_EQ(platform::FormatC("%-#.3lf", 1.0), "1.000");
  // The minus sign aligns to the left and the width is 8, so the four characters of 3.00 are
  // followed by four blanks; the bar makes them visible.
  EXPECT_EQ(platform::FormatC("%-#8.2lf|", 3.0), "3.00    |");
  EXPECT_EQ(platform::FormatQ("%.2f", 1234.5), "1234.50");
  EXPECT_EQ(platform::ParseFloatStrict("12.50"), 12.5);
  EXPECT_FALSE(platform::ParseFloatStrict("12,50").has_value());
  EXPECT_EQ(platform::ParseFloatLenient("0.125"), 0.125);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");  // the process locale is left as it was
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatUnderLocale, ::testing::Values("ru_RU.UTF-8", "uk_UA.UTF-8"));

TEST(Format, PrintfFormatsKeepTheirMeaning) {
  EXPECT_EQ(platform::FormatC("%02X", 10), "0A");
  EXPECT_EQ(platform::FormatC("%02X", 0xAB), "AB");
  EXPECT_EQ(platform::FormatC("%04X", 0x1F), "001F");
  EXPECT_EQ(platform::FormatC("%02i", 5), "05");
  // The width is a minimum: 5 is filled up to 05, but 123 keeps its three digits.
  EXPECT_EQ(platform::FormatC("%02i", 123), "123");
  EXPECT_EQ(platform::FormatC("%lld", 1234567890123LL), "1234567890123");
  EXPECT_EQ(platform::FormatC("%lld", LLONG_MIN), "-9223372036854775808");
  EXPECT_EQ(platform::FormatC("%s", ""), "");
  // The result is 5002 characters long, so a formatter with a small fixed buffer would lose the
  // end.
  EXPECT_EQ(platform::FormatC("%s|%d", std::string(5000, 'a').c_str(), 7), std::string(5000, 'a') + "|7");
}

TEST(Format, FormatQDecodesWindows1251) {
  EXPECT_EQ(platform::FormatQ("%s %d", "\xD7\xE5\xEA", 3), QString::fromUtf8("Чек 3"));
}

TEST(Format, ForceCNumericLocaleSetsThePoint) {
  ProcessLocale locale("ru_RU.UTF-8");
  if (!locale.ok()) GTEST_SKIP() << "ru_RU.UTF-8 is not installed";
  platform::ForceCNumericLocale();
  char buf[16];
  // snprintf follows the process locale and would print 1,5 under ru_RU, so this shows that the
  // call changed the locale itself and not just the platform functions.
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1.5");
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
}

// The whole text must be the number, with an optional sign and no blanks. The largest and smallest
// long long are accepted, and one above the largest is refused instead of being clamped.
TEST(Parse, IntStrict) {
  struct Case { const char* text; std::optional<long long> want; };
  const Case cases[] = {
      {"12", 12}, {"-5", -5}, {"+7", 7}, {"007", 7}, {"0", 0},
      {" -5 ", std::nullopt}, {" 5", std::nullopt}, {"5 ", std::nullopt}, {"\t5", std::nullopt}, {"5\n", std::nullopt},
      {"+ 5", std::nullopt},
      {"9223372036854775807", LLONG_MAX}, {"-9223372036854775808", LLONG_MIN},
      {"9223372036854775808", std::nullopt}, {"12a", std::nullopt}, {"", std::nullopt},
      {"  ", std::nullopt}, {"-", std::nullopt}, {"1 2", std::nullopt}, {"1.0", std::nullopt},
      {"0x10", std::nullopt}, {"--1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseIntStrict(c.text), c.want) << "'" << c.text << "'";
}

TEST(Parse, IntTrimmedTakesBlanksAroundTheNumberOnly) {
  struct Case { const char* text; std::optional<long long> want; };
  const Case cases[] = {
      {"12", 12}, {" -5 ", -5}, {"  9600", 9600}, {"3 ", 3}, {"\t4\r\n", 4},
      {"1 2", std::nullopt}, {"+ 5", std::nullopt}, {"5x", std::nullopt}, {"  ", std::nullopt}, {"", std::nullopt},
      {" 9223372036854775808", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseIntTrimmed(c.text), c.want) << "'" << c.text << "'";
}

// Unlike ParseIntStrict, this one accepts blanks around the number. A value too large for a
// double, such as 1e999, is refused like malformed text. The accepted values have exact binary
// forms, so plain equality is enough.
TEST(Parse, FloatStrict) {
  struct Case { const char* text; std::optional<double> want; };
  const Case cases[] = {
      {"12.50", 12.5}, {" -0.5 ", -0.5}, {".5", 0.5}, {"1.", 1.0}, {"1e3", 1000.0}, {"+2", 2.0},
      {"12,50", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt},
      {"1e999", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"1e", std::nullopt},
      {"1.2.3", std::nullopt}, {"5 kg", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseFloatStrict(c.text), c.want) << "'" << c.text << "'";
}

// Blanks around the digits are accepted, a sign or 0x prefix is not. 8000000000000000 is one above
// LLONG_MAX and must be refused, not wrapped to a negative number.
TEST(Parse, HexStrict) {
  struct Case { const char* text; std::optional<long long> want; };
  const Case cases[] = {
      {"ff", 255}, {"FF", 255}, {"0A", 10}, {" 1c ", 28}, {"7FFFFFFFFFFFFFFF", LLONG_MAX},
      {"8000000000000000", std::nullopt}, {"g", std::nullopt}, {"0x1", std::nullopt},
      {"", std::nullopt}, {"-1", std::nullopt}, {"1 2", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ParseHexStrict(c.text), c.want) << "'" << c.text << "'";
}

// The number at the start counts and the rest is ignored: " 12,5" stops at the comma and gives 12.
// Text without a leading number gives 0, and integers out of range are clamped to the nearest
// limit.
TEST(Parse, LenientLikeTheCLibrary) {
  struct IntCase { const char* text; long long want; };
  const IntCase ints[] = {
      {"  42abc", 42}, {"-3", -3}, {"+8 9", 8}, {"abc", 0}, {"", 0}, {"- 1", 0},
      {"99999999999999999999", LLONG_MAX}, {"-99999999999999999999", LLONG_MIN},
  };
  for (const IntCase& c : ints) EXPECT_EQ(platform::ParseIntLenient(c.text), c.want) << "'" << c.text << "'";

  struct FloatCase { const char* text; double want; };
  const FloatCase floats[] = {{"12.5xyz", 12.5}, {" 12,5", 12.0}, {"abc", 0.0}, {"", 0.0}, {"-.25", -0.25}};
  for (const FloatCase& c : floats) EXPECT_EQ(platform::ParseFloatLenient(c.text), c.want) << "'" << c.text << "'";
}

}  // namespace

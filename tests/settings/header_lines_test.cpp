// Header line rules: the parameter cycle and the centring of a line.
#include "settings/header_lines.h"

#include <gtest/gtest.h>

namespace {

TEST(HeaderLines, CentringPutsLeadingBlanksOnly) {
  const struct {
    const char* text;
    int width;
    bool doubleWidth;
    const char* expected;
  } cases[] = {
      {"ABCDEFGHIJK", 40, false, "               ABCDEFGHIJK"},  // 20 - 5
      {"ABCDEFGHIJK", 40, true, "     ABCDEFGHIJK"},             // 10 - 5
      {"ABCDEF", 32, false, "             ABCDEF"},              // 16 - 3
      {"ABCDEFG", 42, true, "       ABCDEFG"},                   // 10 - 3
      {"  \t AB \r\n", 10, false, "    AB"},                     // trimmed first
      {"   ", 40, false, ""},                                    // blanks only: empty
      {"", 40, false, ""},
  };
  // The blanks are half the characters that fit on the line less half the trimmed length, each
  // division rounding down. Double width halves what fits: 42 gives 21, half of that is 10, and
  // seven characters take off 3, which leaves 7.
  for (const auto& c : cases)
    EXPECT_EQ(settings::CenterLine(c.text, c.width, c.doubleWidth), c.expected) << c.text;
  // 16 - 20 is -4, so no blank is added, and the text is not cut to the width either.
  const std::string forty(40, 'X');
  EXPECT_EQ(settings::CenterLine(forty, 32, false), forty);  // negative: none
}

TEST(HeaderLines, ParameterCycleAndFlags) {
  using namespace settings;
  EXPECT_EQ(NextParam(NotWrittenText()), SingleWidthText());
  EXPECT_EQ(NextParam(SingleWidthText()), DoubleWidthText());
  EXPECT_EQ(NextParam(DoubleWidthText()), NotWrittenText());
  // A text outside the cycle comes back unchanged.
  EXPECT_EQ(NextParam(QStringLiteral("другое")), QStringLiteral("другое"));
  EXPECT_EQ(ParamForHeadFoot(1), SingleWidthText());
  EXPECT_EQ(ParamForHeadFoot(2), DoubleWidthText());
  // Values other than 1 and 2 mean that the line is not written.
  EXPECT_EQ(ParamForHeadFoot(0), NotWrittenText());
  EXPECT_EQ(ParamForHeadFoot(3), NotWrittenText());
  EXPECT_EQ(WidthFlagOf(SingleWidthText()), 0);
  EXPECT_EQ(WidthFlagOf(DoubleWidthText()), 1);
  EXPECT_FALSE(WidthFlagOf(NotWrittenText()));
  // A text that exactly fills the line is not over. Double width halves the limit, so 20 of 40
  // fits and 21 does not; a line that is not written is measured against the full width.
  EXPECT_FALSE(CounterIsOver(40, 40, SingleWidthText()));
  EXPECT_TRUE(CounterIsOver(41, 40, NotWrittenText()));
  EXPECT_FALSE(CounterIsOver(20, 40, DoubleWidthText()));
  EXPECT_TRUE(CounterIsOver(21, 40, DoubleWidthText()));
  EXPECT_FALSE(CounterIsOver(21, 40, SingleWidthText()));
}

}  // namespace

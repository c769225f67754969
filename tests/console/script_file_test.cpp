// Reading a script file into lines, classifying a line and taking statements apart.
#include "console/script_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/script_values.h"

namespace {

using console::Keyword;
using console::LineKind;
using console::ScriptFile;
using ::testing::ElementsAre;

// Feeds bytes straight to the parser, with no file on disk, and copies the lines into strings that
// do not depend on the local ScriptFile.
std::vector<std::string> Lines(const std::string& bytes) {
  ScriptFile file;
  file.SetBytes(bytes);
  std::vector<std::string> out;
  for (int i = 0; i < file.LineCount(); ++i) out.emplace_back(file.Line(i));
  return out;
}

// CR LF, LF and a lone CR each become one "\n" kept at the end of the line. A last line without an
// end stays without one, and empty input has no lines at all.
TEST(ScriptFileLines, EachLineEndCountsOnce) {
  EXPECT_THAT(Lines("a\r\nb\nc\rd"), ElementsAre("a\n", "b\n", "c\n", "d"));
  EXPECT_THAT(Lines("\r\n\r\n"), ElementsAre("\n", "\n"));
  EXPECT_THAT(Lines(""), ElementsAre());
}

// The 299 bytes include the "\n", and CR LF counts as one byte of them. So 298 letters fit with
// their line end, while 299 letters fill the line and leave the "\n" as a line of its own; 650
// bytes split into 299, 299 and 52.
TEST(ScriptFileLines, ALongLineIsReadAsSeveralOf299Bytes) {
  const std::string exact(298, 'x');
  EXPECT_THAT(Lines(exact + "\r\nn"), ElementsAre(exact + "\n", "n"));
  const std::string longer(299, 'y');
  EXPECT_THAT(Lines(longer + "\r\n"), ElementsAre(longer, "\n"));
  const std::string twice(650, 'z');
  EXPECT_THAT(Lines(twice), ElementsAre(std::string(299, 'z'), std::string(299, 'z'), std::string(52, 'z')));
}

// The byte C6h followed by a line end is not valid UTF-8, so the last text is kept byte for byte.
// A UTF-8 byte order mark is dropped, otherwise it would hide the marker in the first column.
TEST(ScriptFileLines, Utf8IsTakenAsSuchAndWindows1251AsIs) {
  EXPECT_THAT(Lines("+\xD0\x96\n"), ElementsAre("+\xC6\n"));  // UTF-8 Ж is C6h
  EXPECT_THAT(Lines("\xEF\xBB\xBF+a\n"), ElementsAre("+a\n"));
  EXPECT_THAT(Lines("+\xC6\n"), ElementsAre("+\xC6\n"));
}

TEST(ScriptFileLines, LoadTellsAMissingFile) {
  ScriptFile file;
  EXPECT_EQ(file.Load("/nonexistent/script.txt"), ScriptFile::LoadResult::NotFound);
}

struct ClassCase {
  std::string line;
  LineKind kind;
  Keyword keyword;
  std::string rest;
};

// The marker is looked at first, so a keyword after ";" has no effect. Keywords are case-sensitive
// prefixes that need no blank after them: "%NewX" is New with the rest "X". SetSpeed has to be
// tried before Set, or "%SetSpeed 9600" would become Set with the rest "Speed 9600". Control
// characters count as blank, and rest stays empty for every kind but Statement.
TEST(ScriptLineClass, MarkerAndKeywordPrefixInOrder) {
  const ClassCase cases[] = {
      {" \t \n", LineKind::Empty, Keyword::None, ""},
      {"\x01\x02", LineKind::Empty, Keyword::None, ""},
      {"; %While (1<2)", LineKind::Comment, Keyword::None, ""},
      {"+ text", LineKind::ShownComment, Keyword::None, ""},
      {"21000000;\t\r\n", LineKind::Raw, Keyword::None, ""},
      {"%set A=1", LineKind::Raw, Keyword::None, ""},
      {"  %DeclareBeg pre_ \n", LineKind::Statement, Keyword::DeclareBeg, "pre_"},
      {"%NewX", LineKind::Statement, Keyword::New, "X"},
      {"%DeclareEnd junk", LineKind::Statement, Keyword::DeclareEnd, "junk"},
      {"%Delay 5", LineKind::Statement, Keyword::Delay, "5"},
      {"%SetSpeed 9600", LineKind::Statement, Keyword::SetSpeed, "9600"},
      {"%SetSpeedy", LineKind::Statement, Keyword::SetSpeed, "y"},
      {"%Setting=\"1\"", LineKind::Statement, Keyword::Set, "ting=\"1\""},
      {"%While (I<3)", LineKind::Statement, Keyword::While, "(I<3)"},
      {"%EndWhile", LineKind::Statement, Keyword::EndWhile, ""},
      {"%If(I<3)", LineKind::Statement, Keyword::If, "(I<3)"},
      {"%Then", LineKind::Statement, Keyword::Then, ""},
      {"%Else", LineKind::Statement, Keyword::Else, ""},
      {"%EndIf", LineKind::Statement, Keyword::EndIf, ""},
      {"%RunCommand(33)", LineKind::Statement, Keyword::RunCommand, "(33)"},
      {"%Oper(1,2,0,A)", LineKind::Statement, Keyword::Oper, "(1,2,0,A)"},
      {"%Print A", LineKind::Statement, Keyword::Print, "A"},
  };
  for (const ClassCase& c : cases) {
    const console::ScriptLineInfo info = console::ClassifyLine(c.line);
    EXPECT_EQ(info.kind, c.kind) << c.line;
    EXPECT_EQ(info.keyword, c.keyword) << c.line;
    EXPECT_EQ(info.rest, c.rest) << c.line;
  }
}

// IsNumb takes digits only, with no sign, and accepts empty text. IsNumbX wants exactly one point
// or comma, so "15" and "1.5,0" both fail. IsStr needs two separate quotes; one cannot serve as
// both ends. For a reply field, missing or too large a number is a bad field, while other text
// after %Ret means it is no field at all.
TEST(ScriptRecognisers, NumbersTextAndReplyFields) {
  EXPECT_TRUE(console::IsNumb(""));
  EXPECT_TRUE(console::IsNumb("0123"));
  EXPECT_FALSE(console::IsNumb("-1"));
  EXPECT_TRUE(console::IsNumbX("5."));
  EXPECT_TRUE(console::IsNumbX(".5"));
  EXPECT_TRUE(console::IsNumbX("1,5"));
  EXPECT_FALSE(console::IsNumbX("1.5,0"));
  EXPECT_FALSE(console::IsNumbX("15"));
  EXPECT_TRUE(console::IsStr("\"\""));
  EXPECT_FALSE(console::IsStr("\""));
  EXPECT_FALSE(console::IsStr("\"a"));
  EXPECT_EQ(console::ReplyFieldNumber(" %Ret12 "), 12);
  EXPECT_EQ(console::ReplyFieldNumber("%Ret"), console::kBadField);
  EXPECT_EQ(console::ReplyFieldNumber("%Ret99999999999"), console::kBadField);
  EXPECT_EQ(console::ReplyFieldNumber("%Retx"), console::kNotField);
  EXPECT_EQ(console::ReplyFieldNumber("A"), console::kNotField);
}

// Operators are tried in a fixed order, not by where they stand: in "(1>=2==3)" the == wins
// although >= comes first, and in "(A>B<C)" the < wins over the >. The first and last characters
// are cut off without a look at what they are. A single = is no operator.
TEST(ScriptConditions, OperatorSearchOrderAndEnclosingCharacters) {
  auto c = console::ParseCondition("( A <= 3 )");
  EXPECT_EQ(c.op, console::OpLessEqual);
  EXPECT_EQ(c.left, "A");
  EXPECT_EQ(c.right, "3");
  c = console::ParseCondition("(1>=2==3)");
  EXPECT_EQ(c.op, console::OpEqual);
  EXPECT_EQ(c.left, "1>=2");
  c = console::ParseCondition("(A>B<C)");
  EXPECT_EQ(c.op, console::OpLess);
  EXPECT_EQ(c.left, "A>B");
  c = console::ParseCondition("12<34");  // no brackets: the operands lose a character each
  EXPECT_EQ(c.left, "2");
  EXPECT_EQ(c.right, "3");
  EXPECT_EQ(console::ParseCondition("(A=B)").op, console::OpNone);
  EXPECT_EQ(console::ParseCondition("").op, console::OpNone);
}

// One character after the keyword is dropped whatever it is, so "%Delay100" leaves "00" and
// "%SetSpeed9600" leaves "600". Set fails without an equals sign and with a doubled one.
TEST(ScriptStatements, FixedColumnsOfSetDelayAndSetSpeed) {
  auto set = console::ParseSet("%Set  Name = \"v\"");
  EXPECT_TRUE(set.ok);
  EXPECT_EQ(set.name, "Name");
  EXPECT_EQ(set.value, "\"v\"");
  EXPECT_EQ(console::ParseSet("%SetXName=1").name, "Name");  // the fourth character is the separator
  EXPECT_FALSE(console::ParseSet("%Set A").ok);
  EXPECT_FALSE(console::ParseSet("%Set A==1").ok);
  EXPECT_EQ(console::DelayText("%Delay 100 "), "100");
  EXPECT_EQ(console::DelayText("%Delay100"), "00");
  EXPECT_EQ(console::DelayText("%Delay"), "");
  EXPECT_EQ(console::SpeedText("%SetSpeed 115200"), "115200");
  EXPECT_EQ(console::SpeedText("%SetSpeed9600"), "600");
}

// Blanks around an argument go, those inside quotes stay. With a limit of 4, the fourth argument
// takes the rest with its commas, "A,B". A missing closing bracket is tolerated; without the
// opening one there are no arguments.
TEST(ScriptStatements, CallArguments) {
  EXPECT_THAT(console::ParseCall("( 33 , P ,\"a b\" )"), ElementsAre("33", "P", "\"a b\""));
  EXPECT_THAT(console::ParseCall("(33)"), ElementsAre("33"));
  EXPECT_THAT(console::ParseCall("(1,2,0,A,B)", 4), ElementsAre("1", "2", "0", "A,B"));
  EXPECT_THAT(console::ParseCall("(1,2"), ElementsAre("1", "2"));
  EXPECT_THAT(console::ParseCall("33"), ElementsAre());
}

// Integers may have blanks in front but not behind, while floats may have both. A value out of
// range gives nullopt instead of a clipped number. The comma that IsNumbX accepts is refused by
// the float conversion.
TEST(ScriptValues, IntegerAndFloatConversion) {
  EXPECT_EQ(console::ScriptToInt("  -12"), -12);
  EXPECT_EQ(console::ScriptToInt("+7"), 7);
  EXPECT_EQ(console::ScriptToInt("2147483647"), 2147483647);
  // Written as a difference because 2147483648 alone does not fit an int literal.
  EXPECT_EQ(console::ScriptToInt("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(console::ScriptToInt("2147483648"), std::nullopt);
  EXPECT_EQ(console::ScriptToInt(""), std::nullopt);
  EXPECT_EQ(console::ScriptToInt("-"), std::nullopt);
  EXPECT_EQ(console::ScriptToInt("1 "), std::nullopt);
  EXPECT_EQ(console::ScriptToInt("1.0"), std::nullopt);
  EXPECT_EQ(console::ScriptToFloat(" 1.5 "), 1.5);
  EXPECT_EQ(console::ScriptToFloat(".5"), 0.5);
  EXPECT_EQ(console::ScriptToFloat("-2e3"), -2000.0);
  EXPECT_EQ(console::ScriptToFloat("1,5"), std::nullopt);
  EXPECT_EQ(console::ScriptToFloat("inf"), std::nullopt);
  EXPECT_EQ(console::ScriptToFloat("1e999"), std::nullopt);
  EXPECT_EQ(console::ScriptToFloat("."), std::nullopt);
}

// The sum 0.1 + 0.2 is not exactly 0.3 in binary, so the text has to be rounded to fewer digits
// than a double holds. 0.0001 is still written out, 0.00001 turns into 1E-5; the exponent has no
// plus sign and no leading zeros.
TEST(ScriptValues, GeneralFloatText) {
  EXPECT_EQ(console::ScriptFloatText(3.5), "3.5");
  EXPECT_EQ(console::ScriptFloatText(3.0), "3");
  EXPECT_EQ(console::ScriptFloatText(0.1 + 0.2), "0.3");
  EXPECT_EQ(console::ScriptFloatText(-0.0001), "-0.0001");
  EXPECT_EQ(console::ScriptFloatText(0.00001), "1E-5");
  EXPECT_EQ(console::ScriptFloatText(1e20), "1E20");
  EXPECT_EQ(console::ScriptFloatText(2.5e15), "2.5E15");
  EXPECT_EQ(console::ScriptFloatText(0), "0");
}

}  // namespace

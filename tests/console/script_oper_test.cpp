// The nineteen operations of "Oper" with good and bad operands.
#include "script_fixture.h"

#include <gmock/gmock.h>

#include <sys/resource.h>

#include <set>

namespace scripttest {
namespace {

using console::ScriptEnd;

// R starts as "k", T holds quoted text, Q holds -7 and N holds a word.
const std::string kHead =
    "%DeclareBeg\n%New R\n%New T\n%New Q\n%New N\n%DeclareEnd\n"
    "%Set R=\"k\"\n%Set T=\"\"ab\"\"\n%Set Q=\"-7\"\n%Set N=\"abc\"\n";
// The line of the Oper statement.
const std::string kAt = " Строка 11.";

// One row of the table: the statement to run and what it must leave behind. Good, Ends and
// Abandons fill in R and the message for both outcomes, so both are checked whichever way the run
// goes.
struct OperCase {
  const char* name;
  std::string oper;
  std::string result;   // R afterwards (good cases)
  std::string message;  // the message (bad cases)
  ScriptEnd end = ScriptEnd::EndOfFile;
};

// googletest finds this by argument lookup and prints the case name in a failure instead of the
// struct's bytes.
void PrintTo(const OperCase& c, std::ostream* os) { *os << c.name; }

// A good statement lets the run go on to the end of the file, so the end-of-file message is
// expected here rather than none.
OperCase Good(const char* name, std::string oper, std::string result) {
  return {name, std::move(oper), std::move(result), "Конец файла!", ScriptEnd::EndOfFile};
}
// R must still be "k", the value kHead gave it: a refused operation leaves its result variable
// alone. Messages of this kind carry the line number.
OperCase Ends(const char* name, std::string oper, std::string message) {
  return {name, std::move(oper), "k", std::move(message), ScriptEnd::Ended};
}
// As Ends for R, but the run is given up: the message has no line number and the statement itself
// goes to the monitor.
OperCase Abandons(const char* name, std::string oper, std::string message) {
  return {name, std::move(oper), "k", std::move(message), ScriptEnd::Abandoned};
}

class OperTrace : public ScriptTest, public ::testing::WithParamInterface<OperCase> {};

TEST_P(OperTrace, StoresItsResultOrRefuses) {
  const OperCase& c = GetParam();
  EXPECT_EQ(Run(kHead + c.oper + "\n"), c.end);
  EXPECT_THAT(host.messages, ::testing::ElementsAre(c.message));
  // R is the first variable kHead declares, which makes it front(). A %New placed before it would
  // move this check to another variable.
  EXPECT_EQ(Utf(interp.Variables().front().Value), c.result);
  if (c.end == ScriptEnd::Abandoned) {
    EXPECT_THAT(host.monitor, ::testing::ElementsAre(c.oper));
  }
}

// The arguments are first operand, second operand, operation number and result variable. T is
// stored with its quotes, so it counts as text: adding it is refused, while Length drops the
// quotes and gives 2 for "ab". Q is -7, and the quotient is cut towards zero: -7 by 2 stores -3
// and leaves -1. A comma splits even inside quotes, so "a,b" arrives as a broken first operand. An
// operation number above 18 stores nothing and R keeps "k", whereas status byte 0 before a reply
// stores an empty text.
const OperCase kOperCases[] = {
    Good("Add", "%Oper(7,2,0,R)", "9"),
    Good("AddVariables", "%Oper( Q , 10 , 0 , R )", "3"),
    Abandons("AddText", "%Oper(\"7\",2,0,R)", "Ошибка операции!"),
    Abandons("AddQuotedVariable", "%Oper(1,T,0,R)", "Ошибка операции!"),
    Ends("AddWord", "%Oper(N,1,0,R)", "Ошибка - значение не является числом." + kAt),
    Good("Subtract", "%Oper(2,7,1,R)", "-5"),
    Good("Multiply", "%Oper(6,7,2,R)", "42"),
    Good("MultiplyPast32Bits", "%Oper(65536,65536,2,R)", "4294967296"),
    Good("Quotient", "%Oper(7,2,3,R)", "3"),
    Good("QuotientTowardsZero", "%Oper(Q,2,3,R)", "-3"),
    Ends("QuotientByZero", "%Oper(7,0,3,R)", "Ошибка - деление на ноль." + kAt),
    Good("Remainder", "%Oper(7,2,4,R)", "1"),
    Good("RemainderTakesTheSignOfA", "%Oper(Q,2,4,R)", "-1"),
    Ends("RemainderByZero", "%Oper(7,00,4,R)", "Ошибка - деление на ноль." + kAt),
    Good("Concatenate", "%Oper(\"ab\",3,5,R)", "ab3"),
    Good("ConcatenateQuotedVariable", "%Oper(T,\"c\",5,R)", "abc"),
    Good("Divide", "%Oper(7,2,6,R)", "3.5"),
    Good("DivideSmall", "%Oper(1,100000,6,R)", "1E-5"),
    Ends("DivideByZero", "%Oper(7,0,6,R)", "Ошибка - деление на ноль." + kAt),
    Abandons("DivideText", "%Oper(7,\"2\",6,R)", "Ошибка операции!"),
    Good("RandomOfOne", "%Oper(5,5,7,R)", "5"),
    Good("RandomOfNone", "%Oper(5,4,7,R)", "5"),
    Good("CharacterCopies", "%Oper(65,3,8,R)", "AAA"),
    Good("NoCopies", "%Oper(65,0,8,R)", ""),
    Good("Length", "%Oper(\"abcd\",0,9,R)", "4"),
    Good("LengthOfQuotedVariable", "%Oper(T,0,9,R)", "2"),
    Good("Equal", "%Oper(\"ab\",T,10,R)", "1"),
    Good("NotEqual", "%Oper(\"ab\",5,10,R)", "0"),
    Good("DateTime", "%Oper(\"yyyy-mm-dd hh:nn:ss.zzz\",0,11,R)", "2024-03-05 07:08:09.045"),
    Good("DateTimeSeparators", "%Oper(\"d/m/yy h:n 'at' \",0,11,R)", "5.3.24 7:8 at "),
    Good("DateTimeNames", "%Oper(\"dddd d mmmm\",0,11,R)", "вторник 5 Март"),
    Abandons("CommaInsideQuotesSplits", "%Oper(\"a,b\",0,9,R)", "Ошибка первого параметра!"),
    Good("DayMonthYear", "%Oper(\"050324\",0,12,R)", "240305"),
    Good("DayMonthYearShort", "%Oper(\"0503\",0,12,R)", "0305"),
    Good("EmptyIsZero", "%Oper(,0,13,R)", "0"),
    Good("NotEmptyIsOne", "%Oper(5,0,13,R)", "1"),
    Abandons("EmptyTestOfText", "%Oper(\"x\",0,13,R)", "Ошибка операции!"),
    Good("FloatMultiply", "%Oper(\"1.5\",2,14,R)", "3"),
    Good("FloatAdd", "%Oper(\"1.5\",\"2.25\",15,R)", "3.75"),
    Good("FloatSubtract", "%Oper(1,\"0.75\",16,R)", "0.25"),
    Ends("FloatOfWord", "%Oper(N,1,15,R)", "Ошибка - значение не является числом." + kAt),
    Abandons("RealLiteralIsNoOperand", "%Oper(1.5,2,14,R)", "Ошибка первого параметра!"),
    Good("CharacterAt", "%Oper(\"abc\",2,17,R)", "b"),
    Good("CharacterBeforeTheStart", "%Oper(\"abc\",0,17,R)", ""),
    Good("CharacterPastTheEnd", "%Oper(\"abc\",4,17,R)", ""),
    Good("StatusByteBeforeAnyReply", "%Oper(0,0,18,R)", ""),
    Good("StatusByteOutOfRange", "%Oper(6,0,18,R)", "k"),
    Abandons("StatusByteOfText", "%Oper(\"1\",0,18,R)", "Ошибка операции!"),
    Good("AboveEighteen", "%Oper(1,2,25,R)", "k"),
    Good("FarAboveEighteen", "%Oper(\"a\",2,99999999999,R)", "k"),
    Abandons("FirstOperandUnknown", "%Oper(X,2,0,R)", "Ошибка первого параметра!"),
    Abandons("SecondOperandUnknown", "%Oper(1,X,0,R)", "Ошибка второго параметра!"),
    Abandons("SecondOperandMissing", "%Oper(1)", "Ошибка второго параметра!"),
    Abandons("OperationNotANumber", "%Oper(1,2,x,R)", "Ошибка операции!"),
    Ends("OperationEmpty", "%Oper(1,2,,R)", "Ошибка - значение не является числом." + kAt),
    Abandons("ResultUnknown", "%Oper(1,2,0,X)", "Ошибка результата операции!"),
    Abandons("ResultMissing", "%Oper(1,2,0)", "Ошибка результата операции!"),
    Abandons("IgnoredOperandStillChecked", "%Oper(\"abc\",b,9,R)", "Ошибка второго параметра!"),
};

INSTANTIATE_TEST_SUITE_P(Script, OperTrace, ::testing::ValuesIn(kOperCases),
                         [](const ::testing::TestParamInfo<OperCase>& info) { return std::string(info.param.name); });

// The peak resident memory of this process so far, in KiB.
long PeakMemoryKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives this field in kibibytes. It is a high-water mark that does not fall when memory is
  // freed.
  return usage.ru_maxrss;
}

struct BoundCase {
  const char* name;
  std::string lines;  // after kHead, from line 11 on
  ScriptEnd end;
  std::string message;
  std::size_t length;  // R's length afterwards
};

// A variable's text grows to its bound and no further: the line that would pass it ends
// the run, and the text is never built.
TEST_F(ScriptTest, AVariableTextStaysWithinItsBound) {
  const std::string tooLong = "Ошибка - текст переменной длиннее 65536 байт. Строка ";
  const BoundCase cases[] = {
      {"CopiesOfTheLargestCount", "%Oper(65,2147483647,8,R)\n", ScriptEnd::Ended, tooLong + "11.", 1},
      {"CopiesOneByteTooMany", "%Oper(65,65537,8,R)\n", ScriptEnd::Ended, tooLong + "11.", 1},
      {"CopiesUpToTheBound", "%Oper(65,65536,8,R)\n", ScriptEnd::EndOfFile, "Конец файла!", 65536},
      {"Doublings", "%Set Q=\"0\"\n%While (Q<28)\n%Oper(R,R,5,R)\n%Oper(Q,1,0,Q)\n%EndWhile\n", ScriptEnd::Ended,
       tooLong + "13.", 65536},
      {"DateTimeOfALongFormat", "%Oper(99,4000,8,N)\n%Oper(N,0,11,R)\n", ScriptEnd::Ended, tooLong + "12.", 1},
  };
  // Taken before the first case, since the peak cannot fall: the difference afterwards is the
  // growth these scripts caused. The first one asks for about 2 GiB, far above the 64 MiB allowed.
  const long before = PeakMemoryKiB();
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    EXPECT_EQ(Run(kHead + c.lines), c.end);
    EXPECT_THAT(host.messages, ::testing::ElementsAre(c.message));
    EXPECT_EQ(interp.Variables().front().Value.size(), c.length);
  }
  // Memory stays flat: no text near the counts asked for was ever made.
  EXPECT_LT(PeakMemoryKiB() - before, 64 * 1024);
}

TEST_F(ScriptTest, RandomNumbersStayWithinTheirBounds) {
  // Each turn draws from 3 to 6 into R and joins it with T into N, so the stored number is used as
  // text too: a draw of 4 prints as ";N=4ab".
  EXPECT_EQ(Run(kHead + "%Set Q=\"0\"\n%While (Q<200)\n%Oper(3,6,7,R)\n%Oper(R,T,5,N)\n%Print N\n"
                        "%Oper(Q,1,0,Q)\n%EndWhile\n"),
            ScriptEnd::EndOfFile);
  std::set<std::string> seen(host.monitor.begin(), host.monitor.end());
  // Equality checks both directions: nothing outside 3 to 6, and each of the four values drawn.
  // With even draws the chance of missing one in 200 turns is about 4 * 0.75^200, which is
  // negligible.
  EXPECT_EQ(seen, (std::set<std::string>{";N=3ab", ";N=4ab", ";N=5ab", ";N=6ab"}));
}

}  // namespace
}  // namespace scripttest

// Command lines and RunCommand sent to the register simulator over a pseudo-terminal,
// reply fields, and the Continue and Step modes.
#include "script_fixture.h"

#include <gmock/gmock.h>

#include <limits>

#include "link/log_mask.h"

namespace scripttest {
namespace {

using console::ScriptEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

const std::string kEof = "Конец файла!";
const std::string kDecl = "%DeclareBeg\n%New P\n%New A\n%New B\n%DeclareEnd\n%Set P=\"000000\"\n";
// Result code, then the six status bytes in hex, each followed by a space, the last one too.
const std::string kGoodStatus = "0000|00 00 00 00 00 00 ";

class CommandTest : public ScriptTest {
 protected:
  void SetUp() override {
    // 30h is the 48 that the scripts pass to RunCommand, whose code is decimal. The six status
    // bytes all differ, so a byte read from the wrong place shows up in the test.
    ScriptTest::SetUp();
    // 30h answers three fields and status bytes of its own.
    reg.On(0x30, [](sim::Register&, const sim::Request&) {
      sim::Reply r;
      r.data = "x;y;z;";
      r.status = {0x80, 0x81, 0x82, 0x84, 0x88, 0x90};
      return r;
    });
  }
  std::string Raw(const std::string& line) { return line + "\n"; }
};

// A raw line is two hex digits of code, six characters of password, a semicolon and the rest. For
// "  4a000000;3;" the leading blanks go, the field shows 4a as typed, and 0x4A is sent with
// "000000;3;".
TEST_F(CommandTest, RawLinesGoOutAsWrittenWithEitherCaseOfCode) {
  EXPECT_EQ(Run("21000000;\n  4a000000;3;\n4A123456;x;y;\n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x21, "000000;"}, Sent{0x4A, "000000;3;"}, Sent{0x4A, "123456;x;y;"}));
  EXPECT_THAT(host.commandLines, ElementsAre("21|000000|", "4a|000000|3;", "4A|123456|x;y;"));
  EXPECT_THAT(host.messages, ElementsAre(kEof));
  // Three commands, each leaving a PC line and then an FP line.
  ASSERT_EQ(host.monitor.size(), 6u);
  EXPECT_THAT(host.monitor[0], StartsWith("PC: "));
  EXPECT_THAT(host.monitor[1], StartsWith("FP: "));
  EXPECT_NE(host.monitor[1].find("0000;"), std::string::npos);
  EXPECT_EQ(host.results.size(), 3u);
  EXPECT_EQ(host.results[0], kGoodStatus);
}

TEST_F(CommandTest, TheMonitorMasksThePasswordOfALoggedRequest) {
  // The data text holds a secret parameter the monitor must not show.
  EXPECT_EQ(Run("21000000;\n"), ScriptEnd::EndOfFile);
  ASSERT_FALSE(host.monitor.empty());
  // The expected text comes from the mask function itself, given the same code and data, so a new
  // masked form needs no change here.
  const std::string expected = Utf(qzlink::MaskRequestData(0x21, "000000;"));
  EXPECT_NE(host.monitor[0].find(expected), std::string::npos);
}

// One script that must end before anything is sent, and the single message it must show. The line
// number in a message counts from 1 and includes comment lines.
struct RefusedLine {
  const char* name;
  std::string script;
  std::string message;
};

// GoogleTest finds this by argument type and prints the case name in a failure instead of the
// whole struct.
void PrintTo(const RefusedLine& c, std::ostream* os) { *os << c.name; }

class RefusedRawLine : public CommandTest, public ::testing::WithParamInterface<RefusedLine> {};

// The end is Ended, not Abandoned, and the result fields stay untouched because no reply ever
// came.
TEST_P(RefusedRawLine, SendsNothing) {
  EXPECT_EQ(Run(GetParam().script), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre(GetParam().message));
  EXPECT_THAT(TakeSent(), IsEmpty());
  EXPECT_THAT(host.results, IsEmpty());
}

// The length limit covers the whole data text. On the raw line "000000;" is 7 bytes and 213 more
// make 220, one over 219. In RunCommand the 219 letters get a closing semicolon and also reach
// 220. "%set" fails on its code because keywords are matched by case, so the line is taken as a
// raw one.
const RefusedLine kRefused[] = {
    {"CodeZero", "+c\n00000000;\n", "Неверный код команды! Строка 2."},
    {"CodeNotHex", "g1000000;\n", "Неверный код команды! Строка 1."},
    {"UnknownKeyword", "%set A=\"1\"\n", "Неверный код команды! Строка 1."},
    {"ShorterThanNine", "21000000\n", "Ошибка - командная строка короче 9 символов. Строка 1."},
    {"DataTooLong", "21000000;" + std::string(213, 'a') + "\n",
     "Команда не отправлена: данные команды длиннее 219 байт! Строка 1."},
    {"RunCommandCodeZero", kDecl + "%RunCommand(0,P)\n", "Неверный код команды! Строка 7."},
    {"RunCommandCodeNotANumber", kDecl + "%RunCommand(x21,P)\n", "Ошибка - значение не является числом. Строка 7."},
    {"RunCommandDataTooLong", kDecl + "%RunCommand(33,\"" + std::string(219, 'a') + "\")\n",
     "Команда не отправлена: данные команды длиннее 219 байт! Строка 7."},
};

// The generator's text becomes part of the test name, so each name must be unique and hold letters
// and digits only.
INSTANTIATE_TEST_SUITE_P(Script, RefusedRawLine, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedLine>& info) { return std::string(info.param.name); });

// The upper bound that is still accepted: 7 bytes of password and semicolon plus 212 letters make
// 219.
TEST_F(CommandTest, ALineOf219DataBytesGoesOut) {
  Run("21000000;" + std::string(212, 'a') + "\n");
  const std::vector<Sent> sent = TakeSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data.size(), 219u);
}

// The error code of the reply, 2, is shown as 0002 in the result field, and the second line is not
// sent. The monitor still obeys the no-output setting.
TEST_F(CommandTest, AnErrorReplyShowsItsCodeAndEndsTheRun) {
  host.noOutput = true;  // the fields change whatever "Не выводить данные" says
  EXPECT_EQ(Run("FE000000;\n21000000;\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Ошибка выполнения команды"));
  EXPECT_THAT(host.results, ElementsAre("0002|00 00 00 00 00 00 "));
  EXPECT_THAT(host.monitor, IsEmpty());
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(CommandTest, NoOutputLeavesMonitorAndFieldsAloneOnSuccess) {
  host.noOutput = true;
  EXPECT_EQ(Run("21000000;\n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.monitor, IsEmpty());
  EXPECT_THAT(host.results, IsEmpty());
}

// The fixture sets the retry count to 0, so the single request proves both that nothing was
// repeated and that the second line was not reached.
TEST_F(CommandTest, SilenceEndsTheRunWithTimeOut) {
  reg.AddFault({sim::Fault::Silence});
  EXPECT_EQ(Run("21000000;\n21000000;\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Ошибка выполнения команды. Таймаут"));
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(CommandTest, StopEndsTheRunAfterACommand) {
  // The results list fills only once a reply is shown, so the stop falls on the first pump after
  // that. A stopped run shows no message.
  host.onPump = [this] {
    if (!host.results.empty()) interp.RequestStop();
  };
  EXPECT_EQ(Run("21000000;\n21000000;\n"), ScriptEnd::Stopped);
  EXPECT_EQ(TakeSent().size(), 1u);
  EXPECT_THAT(host.messages, IsEmpty());
}

struct StopAt {
  const char* name;
  bool viaContinue;  // Continue, else the run
  int pump;          // the pump at which "Стоп" is pressed
  std::vector<int> lineNumbers;
};

// A stop that comes between two lines (after the next one was read, or while it is shown
// in the command fields) keeps that line from being sent; the line-number field names
// the line done last, so that Continue goes on with the one left.
TEST_F(CommandTest, StopBeforeALineIsSentEndsWithoutIt) {
  // Pumps per raw line: after it is read, once it is shown, after its reply.
  const StopAt cases[] = {
      {"RunAfterTheNextLineIsRead", false, 4, {1, 2, 1}},
      {"RunWhileTheNextLineIsShown", false, 5, {1, 2, 1}},
      {"RunAfterAReply", false, 3, {1}},
      {"ContinueAfterTheNextLineIsRead", true, 4, {1, 2, 1}},
      {"ContinueWhileTheNextLineIsShown", true, 5, {1, 2, 1}},
  };
  const QString file = WriteScript("21000000;\n4A000000;2;\n");
  for (const StopAt& c : cases) {
    SCOPED_TRACE(c.name);
    // The host lives through all the cases, so its counter has to start again or the chosen pump
    // would be missed.
    host.pumps = 0;
    host.lineNumbers.clear();
    // The lambda refers to the loop's c, so it is set anew in each round and removed after the
    // loop, before Continue pumps again.
    host.onPump = [&] {
      if (host.pumps == c.pump) interp.RequestStop();
    };
    EXPECT_EQ(c.viaContinue ? interp.Continue(file, 0) : interp.Run(file), ScriptEnd::Stopped);
    EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x21, "000000;"}));
    EXPECT_EQ(host.lineNumbers, c.lineNumbers);
    EXPECT_THAT(host.messages, IsEmpty());
  }
  // Continue from the number shown sends the line the stop kept back.
  host.onPump = nullptr;
  // The stop request left by the last case does not hold this one back: Run and Continue both
  // start with it cleared.
  EXPECT_EQ(interp.Continue(file, 1), ScriptEnd::EndOfFile);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x4A, "000000;2;"}));
}

// Each argument after the code is followed by a semicolon, so P,,B with B empty gives "000000;;;",
// and a call with the code alone sends empty data. The quotes around x do not reach the data.
// Unlike a raw line, RunCommand writes nothing to the monitor.
TEST_F(CommandTest, RunCommandBuildsItsDataText) {
  EXPECT_EQ(Run(kDecl + "%Set A=\"\"x\"\"\n%RunCommand(33,P,1,\"ab\",A)\n%RunCommand( 33 )\n%RunCommand(33,P,,B)\n"),
            ScriptEnd::EndOfFile);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x21, "000000;1;ab;x;"}, Sent{0x21, ""}, Sent{0x21, "000000;;;"}));
  EXPECT_THAT(host.messages, ElementsAre(kEof));
  EXPECT_THAT(host.monitor, IsEmpty());
}

// P and nineteen ones make the twenty parameters; the code 48 goes out as 0x30.
TEST_F(CommandTest, RunCommandWithTwentyParametersGoesOut) {
  std::string params;
  for (int i = 0; i < 19; ++i) params += ",1";
  EXPECT_EQ(Run(kDecl + "%RunCommand(48,P" + params + ")\n"), ScriptEnd::EndOfFile);
  std::string data = "000000;";
  for (int i = 0; i < 19; ++i) data += "1;";
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x30, data}));
}

// x is not a number, quoted text or a declared name. This ends as Abandoned rather than Ended,
// puts the statement on the monitor, and its message carries no line number.
TEST_F(CommandTest, RunCommandBadParameterAbandons) {
  EXPECT_EQ(Run(kDecl + "%RunCommand(33,P,x)\n"), ScriptEnd::Abandoned);
  EXPECT_THAT(host.messages, ElementsAre("Ошибка первого параметра!"));
  EXPECT_THAT(host.monitor, ElementsAre("%RunCommand(33,P,x)"));
  EXPECT_THAT(TakeSent(), IsEmpty());
}

// Reply fields count from 0, so "x;y;z;" gives %Ret1=y, and a field past the last one prints as
// empty instead of failing. Oper with 18 takes a status byte by its index: 4 gives 88, 0 gives 80.
// A keeps the y copied into it earlier.
TEST_F(CommandTest, ReplyFieldsAndStatusBytesAfterRunCommand) {
  EXPECT_EQ(Run(kDecl + "%RunCommand(48,P)\n%Set A=%Ret1\n%Print %Ret0\n%Print %Ret2\n%Print %Ret3\n"
                        "%Print %Ret19\n%Oper(4,0,18,B)\n%Print B\n%Oper(0,0,18,B)\n%Print B\n%Print A\n"),
            ScriptEnd::EndOfFile);
  EXPECT_THAT(host.monitor, ElementsAre(";%Ret0=x", ";%Ret2=z", ";%Ret3=", ";%Ret19=", ";B=88", ";B=80", ";A=y"));
}

// The Print after the command would leave a monitor line, so the empty monitor shows that it was
// not run.
TEST_F(CommandTest, TimeOutOfRunCommandEndsTheRun) {
  reg.AddFault({sim::Fault::Silence});
  EXPECT_EQ(Run(kDecl + "%RunCommand(48,P)\n%Print P\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Ошибка выполнения команды. Таймаут"));
  EXPECT_THAT(host.monitor, IsEmpty());
}

// A reply with a bad checksum is never a good reply, in any of the three modes.
TEST_F(CommandTest, BadChecksumEndsTheRunOnARawLine) {
  reg.AddFault({sim::Fault::BadChecksum});
  // The second line is there to show that nothing more is sent after the bad reply.
  EXPECT_EQ(Run("21000000;\n21000000;\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверная контрольная сумма"));
  EXPECT_THAT(host.monitor, IsEmpty());
  EXPECT_THAT(host.results, IsEmpty());
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(CommandTest, BadChecksumEndsTheRunOnRunCommand) {
  reg.AddFault({sim::Fault::BadChecksum});
  // Printing %Ret0 would bring a field of the bad reply to the monitor; the run has to end before
  // that.
  EXPECT_EQ(Run(kDecl + "%RunCommand(48,P)\n%Print %Ret0\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверная контрольная сумма"));
  EXPECT_THAT(host.monitor, IsEmpty());
}

TEST_F(CommandTest, BadChecksumEndsContinue) {
  reg.AddFault({sim::Fault::BadChecksum});
  EXPECT_EQ(interp.Continue(WriteScript("21000000;\n21000000;\n"), 0), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверная контрольная сумма"));
  EXPECT_THAT(host.results, IsEmpty());
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(CommandTest, BadChecksumEndsStep) {
  reg.AddFault({sim::Fault::BadChecksum});
  EXPECT_EQ(interp.Step(WriteScript("21000000;\n"), 0), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверная контрольная сумма"));
  EXPECT_THAT(host.results, IsEmpty());
}

// Continue takes the number of the line done last and starts with the one after it. Comments and
// empty lines are counted and shown in the number field too, and 0 marks the end of the file.
TEST_F(CommandTest, ContinueSendsTheLinesAfterTheGivenOne) {
  const QString file = WriteScript("21000000;\n;c\n+note\n\n4A000000;2;\n");
  EXPECT_EQ(interp.Continue(file, 0), ScriptEnd::EndOfFile);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x21, "000000;"}, Sent{0x4A, "000000;2;"}));
  EXPECT_THAT(host.lineNumbers, ElementsAre(1, 2, 3, 4, 5, 0));
  // Two lines for each of the two commands and one for the shown comment; the ";" comment and the
  // empty line add nothing.
  ASSERT_EQ(host.monitor.size(), 5u);
  EXPECT_EQ(host.monitor[2], "Комментарий:: note\n!!!");  // the line end as read
  EXPECT_THAT(host.messages, ElementsAre(kEof));

  host.lineNumbers.clear();
  EXPECT_EQ(interp.Continue(file, 3), ScriptEnd::EndOfFile);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x4A, "000000;2;"}));
  EXPECT_THAT(host.lineNumbers, ElementsAre(4, 5, 0));
}

// A start past the end finishes at once and shows only 0. From -3 the first line of the file is
// still the one sent, but the count goes on from the given number, so it is shown as -2.
TEST_F(CommandTest, ContinueBeyondTheEndAndFromANegativeLine) {
  const QString file = WriteScript("21000000;\n");
  EXPECT_EQ(interp.Continue(file, 7), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.lineNumbers, ElementsAre(0));
  EXPECT_THAT(TakeSent(), IsEmpty());
  host.lineNumbers.clear();
  EXPECT_EQ(interp.Continue(file, -3), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.lineNumbers, ElementsAre(-2, 0));
  EXPECT_EQ(TakeSent().size(), 1u);
}

// Continue knows no statements: a % line is read as a raw command and fails on its code. A comment
// marker counts only in the first column there.
TEST_F(CommandTest, ContinueRefusesStatementsAndIndentedComments) {
  EXPECT_EQ(interp.Continue(WriteScript("21000000;\n%Set A=\"1\"\n21000000;\n"), 0), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверный код команды! Строка 2."));
  EXPECT_EQ(TakeSent().size(), 1u);
  host.messages.clear();
  EXPECT_EQ(interp.Continue(WriteScript(" ;comment\n"), 0), ScriptEnd::Ended);
  EXPECT_THAT(host.messages, ElementsAre("Неверный код команды! Строка 1."));
}

TEST_F(CommandTest, ContinueStopsAfterACommand) {
  host.onPump = [this] {
    if (!host.results.empty()) interp.RequestStop();
  };
  EXPECT_EQ(interp.Continue(WriteScript("21000000;\n21000000;\n"), 0), ScriptEnd::Stopped);
  EXPECT_EQ(TakeSent().size(), 1u);
}

TEST_F(CommandTest, StepDoesOneLine) {
  const QString file = WriteScript(";c\n+note\n21000000;\n\n\n4A000000;2;\n");
  EXPECT_EQ(interp.Step(file, 0), ScriptEnd::Done);
  EXPECT_THAT(TakeSent(), IsEmpty());
  EXPECT_EQ(interp.Step(file, 1), ScriptEnd::Done);
  EXPECT_THAT(host.monitor, ElementsAre("Комментарий:: note\n!!!"));
  EXPECT_EQ(interp.Step(file, 2), ScriptEnd::Done);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x21, "000000;"}));
  EXPECT_THAT(host.lineNumbers, ElementsAre(1, 2, 3));

  // Empty lines are passed over: the step goes on to the next line.
  host.lineNumbers.clear();
  EXPECT_EQ(interp.Step(file, 3), ScriptEnd::Done);
  EXPECT_THAT(TakeSent(), ElementsAre(Sent{0x4A, "000000;2;"}));
  EXPECT_THAT(host.lineNumbers, ElementsAre(4, 5, 6));

  host.lineNumbers.clear();
  // Step shows the next number, 7, before it finds that the file has ended, and then 0.
  EXPECT_EQ(interp.Step(file, 6), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.lineNumbers, ElementsAre(7, 0));
}

// Run and Continue drop an earlier stop request when they start; Step leaves it set and still
// sends its line.
TEST_F(CommandTest, StepNeitherClearsNorHeedsTheStopRequest) {
  interp.RequestStop();
  EXPECT_EQ(interp.Step(WriteScript("21000000;\n"), 0), ScriptEnd::Done);
  EXPECT_TRUE(interp.StopRequested());
  EXPECT_EQ(TakeSent().size(), 1u);
}

struct FarLine {
  const char* name;
  bool step;  // Step, else Continue
  int from;
  ScriptEnd end;
  std::vector<std::string> messages;
  std::vector<int> lineNumbers;
  std::size_t sent;
};

// Line numbers at both ends of the integer range: counted on without a wrap.
TEST_F(CommandTest, LineNumbersAtTheEndsOfTheIntegerRange) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const std::string tooLarge = "Ошибка - номер строки скрипта больше 2147483647.";
  // Step must show from + 1, which does not exist for the largest int, so it refuses before
  // showing a number. One lower, it shows the largest value and then meets the end of the file.
  // From the smallest value the single script line is sent and shown as the smallest plus 1.
  const FarLine cases[] = {
      {"StepFromTheLargest", true, kMax, ScriptEnd::Ended, {tooLarge}, {}, 0},
      {"StepFromBelowTheLargest", true, kMax - 1, ScriptEnd::EndOfFile, {kEof}, {kMax, 0}, 0},
      {"ContinueFromTheLargest", false, kMax, ScriptEnd::EndOfFile, {kEof}, {0}, 0},
      {"StepFromTheSmallest", true, kMin, ScriptEnd::Done, {}, {kMin + 1}, 1},
      {"ContinueFromTheSmallest", false, kMin, ScriptEnd::EndOfFile, {kEof}, {kMin + 1, 0}, 1},
  };
  const QString file = WriteScript("21000000;\n");
  for (const FarLine& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    host.lineNumbers.clear();
    EXPECT_EQ(c.step ? interp.Step(file, c.from) : interp.Continue(file, c.from), c.end);
    EXPECT_EQ(host.messages, c.messages);
    EXPECT_EQ(host.lineNumbers, c.lineNumbers);
    EXPECT_EQ(TakeSent().size(), c.sent);
  }
}

// Leading blanks and a sign are accepted, trailing characters are not. Only the refused text
// leaves a message.
TEST_F(CommandTest, LineNumberTextMustBeAnInteger) {
  EXPECT_EQ(interp.LineNumberFrom(" 12"), 12);
  EXPECT_EQ(interp.LineNumberFrom("-3"), -3);
  EXPECT_EQ(interp.LineNumberFrom("1a"), std::nullopt);
  EXPECT_THAT(host.messages, ElementsAre("Ошибка - номер строки скрипта не является числом."));
}

}  // namespace
}  // namespace scripttest

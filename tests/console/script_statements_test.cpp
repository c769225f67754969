// The statements of the script language, their declaration states and messages, the
// If and While blocks and the limits: each case a short script and its trace.
#include "script_fixture.h"

#include <gmock/gmock.h>

#include <sstream>

namespace scripttest {
namespace {

using console::ScriptEnd;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kEof = "Конец файла!";
// A declaration section of I, J and S.
const std::string kDecl = "%DeclareBeg\n%New I\n%New J\n%New S\n%DeclareEnd\n";

// The monitor line that a shown comment gives. A blank after the plus sign stays and trailing
// blanks go: "+ note " is shown with the text " note".
std::string Comment(const std::string& text) { return "Комментарий:: " + text + "!!!"; }
// Builds the scripts that test the limits: 100 copies just fit and 101 are one too many.
std::string Repeat(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// One script and its whole trace. messages and monitor are compared in full, so an empty list
// there means that nothing may appear, while an empty vars list skips its check.
struct Case {
  const char* name;
  std::string script;
  ScriptEnd end;
  std::vector<std::string> messages;
  std::vector<std::string> monitor;
  std::vector<std::string> vars;  // empty: not checked
};

// Keeps failure output to the case name; googletest would otherwise dump the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class StatementTrace : public ScriptTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StatementTrace, GivesItsTrace) {
  const Case& c = GetParam();
  EXPECT_EQ(Run(c.script), c.end);
  EXPECT_EQ(host.messages, c.messages);
  EXPECT_EQ(host.monitor, c.monitor);
  if (!c.vars.empty()) {
    EXPECT_EQ(Vars(), c.vars);
  }
  // Statements alone talk to no device: none of these scripts may send a command.
  EXPECT_THAT(TakeSent(), IsEmpty());
}

const Case kCases[] = {
    // Lines, comments and declarations.
    {"BlankLinesAndComments", "\n   \n\t\r\n; %While (1<2)\n;x\n", ScriptEnd::EndOfFile, {kEof}, {}, {}},
    {"ShownComment", "  + note \n", ScriptEnd::EndOfFile, {kEof}, {Comment(" note")}, {}},
    {"DeclarePrefix", "%DeclareBeg v_\n%New A\n%NewB\n%DeclareEnd\n%Set v_A = \"x y\"\n%Set v_B=v_A\n",
     ScriptEnd::EndOfFile, {kEof}, {}, {"v_A=x y", "v_B=x y"}},
    {"SetForms", kDecl + "%Set I = \"12\"\n%Set J = I\n%Set I = 7\n%Set S = \"\"\n%Set S=\"\"a\"\"\n%Set J=%Ret0\n",
     ScriptEnd::EndOfFile, {kEof}, {}, {"I=12", "J=", "S=\"a\""}},
    {"SetWithoutEquals", kDecl + "%Set I \"1\"\n", ScriptEnd::Ended, {"Ошибка - ошибка в операторе Set."}, {}, {}},
    {"SetWithTwoEquals", kDecl + "%Set I = \"a=b\"\n", ScriptEnd::Ended, {"Ошибка - ошибка в операторе Set."}, {}, {}},
    {"SetUnknownVariable", kDecl + "%Set K = \"1\"\n", ScriptEnd::Ended,
     {"Ошибка - присвоение несуществующей переменной."}, {}, {}},
    {"SetBadField", kDecl + "%Set I = %Ret\n", ScriptEnd::Ended, {"Ошибка - значение не является числом. Строка 6."}, {}, {}},
    {"PrintVariableDeclaredTwice", "%DeclareBeg\n%New A\n%New A\n%DeclareEnd\n%Set A=\"1\"\n%Print A\n",
     ScriptEnd::EndOfFile, {kEof}, {";A=1", ";A="}, {}},
    {"PrintInSectionKeepsState", "%DeclareBeg\n%New A\n%Print A\n%New B\n%DeclareEnd\n%Set B=\"2\"\n%Print B\n",
     ScriptEnd::EndOfFile, {kEof}, {";A=", ";B=2"}, {}},
    {"PrintFieldBeforeAnyReply", kDecl + "%Print %Ret19\n", ScriptEnd::EndOfFile, {kEof}, {";%Ret19="}, {}},
    {"PrintFieldPastTheLimit", kDecl + "%Print %Ret20\n", ScriptEnd::Ended,
     {"Ошибка - номер поля ответа вне пределов 0-19. Строка 6."}, {}, {}},

    // The state table.
    {"DeclareBegTwice", "%DeclareBeg\n%DeclareBeg\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. DeclareBeg уже был ранее."}, {}, {}},
    {"NewOutsideSection", "%New A\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {}, {}},
    {"DeclareEndOutsideSection", "%DeclareEnd\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Ошибочное расположение DeclareEnd."}, {}, {}},
    {"DeclareBegRightAfterDeclareEnd", "%DeclareBeg\n%DeclareEnd\n%DeclareBeg\n", ScriptEnd::Ended,
     {"Ошибка - неверное расположение описания данных."}, {}, {}},
    {"NewAfterDeclareEndAndSet", kDecl + "%Set I=\"1\"\n;c\n%Delay 1\n%New K\n", ScriptEnd::Ended,
     {"Ошибка - неверное расположение описания данных."}, {}, {}},
    {"NewAfterDeclareEndAndPrint", kDecl + "%Print I\n%New K\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {";I="}, {}},
    {"SetBeforeDeclareEnd", "%DeclareBeg\n%New A\n%Set A=\"1\"\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Секция определений неверна."}, {}, {}},
    {"IfWithoutSection", "%If (1<2)\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в If-Then. Оператор New расположен вне секции описаний."}, {}, {}},
    {"IfInEmptySection", "%DeclareBeg\n%If (1<2)\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в If-Then. Оператор New расположен вне секции описаний."}, {}, {}},
    {"WhileWithoutSection", "%While (1<2)\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {}, {}},
    {"OperWithoutSection", "%DeclareBeg\n%Oper(1,2,0,A)\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {}, {}},
    {"RunCommandWithoutSection", "%RunCommand(33)\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {}, {}},
    {"EndIfWithoutSection", "%EndIf\n", ScriptEnd::Ended,
     {"Ошибка - ошибка в описаниях. Оператор New расположен вне секции описаний."}, {}, {}},
    {"PrintWithoutSection", "%Print A\n", ScriptEnd::Ended, {"Ошибка - ошибка в описаниях."}, {}, {}},
    {"StatementsInsideSection", "%DeclareBeg\n%New A\n%If (1<2)\n%Then\n+in\n%EndIf\n%DeclareEnd\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("in")}, {}},

    // Delay.
    {"NegativeDelay", "%Delay -5\n", ScriptEnd::Ended, {"Ошибка - отрицательная задержка в операторе Delay. Строка 1."}, {}, {}},
    {"DelayNotANumber", "\n%Delay 1x\n", ScriptEnd::Ended, {"Ошибка - значение не является числом. Строка 2."}, {}, {}},

    // If.
    {"IfTrueRunsThen", kDecl + "%If (1<2)\n%Then\n+T\n%Else\n+E\n%EndIf\n+after\n", ScriptEnd::EndOfFile, {kEof},
     {Comment("T"), Comment("after")}, {}},
    {"IfFalseRunsElse", kDecl + "%If (2<=1)\n%Then\n+T\n%Else\n+E\n%EndIf\n+after\n", ScriptEnd::EndOfFile, {kEof},
     {Comment("E"), Comment("after")}, {}},
    {"IfFalseWithoutElse", kDecl + "%If (2<1)\n%Then\n+T\n%EndIf\n+after\n%If (1<2)\n%Then\n%Else\n+E2\n%EndIf\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("after")}, {}},
    {"IfSkipPassesNestedElse",
     kDecl + "%If (2<1)\n%Then\n%If (1<2)\n%Then\n+inner\n%Else\n+inner else\n%EndIf\n%Else\n+outer else\n%EndIf\n+end\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("outer else"), Comment("end")}, {}},
    {"IfNestedFalseInsideTrue",
     kDecl + "%If (1<2)\n%Then\n%If (2<1)\n%Then\n+a\n%Else\n+b\n%EndIf\n+c\n%Else\n+d\n%EndIf\n+e\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("b"), Comment("c"), Comment("e")}, {}},
    {"IfSkipPassesComments", kDecl + "%If (2<1)\n%Then\n; %Else\n+ %Else\n%Else\n+E\n%EndIf\n", ScriptEnd::EndOfFile,
     {kEof}, {Comment("E")}, {}},
    {"IfRealNumbers", kDecl + "%Set I=\"1.25\"\n%If (I>=1.2)\n%Then\n+yes\n%EndIf\n", ScriptEnd::EndOfFile, {kEof},
     {Comment("yes")}, {}},
    {"IfRealWithComma", kDecl + "%If (1,5<2)\n", ScriptEnd::Ended, {"Ошибка - значение не является числом. Строка 6."}, {}, {}},
    {"IfWithoutOperator", kDecl + "%If (12)\n", ScriptEnd::Abandoned,
     {"Некорректная операция в операторе If - ошибка!"}, {"%If (12)"}, {}},
    {"IfUnknownOperand", kDecl + "%If (K<2)\r\n", ScriptEnd::Abandoned, {"Ошибка переменной!"}, {"%If (K<2)"}, {}},
    {"EqualsBeforeGreaterEqual", kDecl + "%If (I>=J==J)\n", ScriptEnd::Abandoned, {"Ошибка переменной!"}, {"%If (I>=J==J)"}, {}},
    {"ElseWithoutIf", kDecl + "%Else\n", ScriptEnd::Ended, {"Ошибка - Else без оператора If. Строка 6."}, {}, {}},
    {"EndIfWithoutIf", kDecl + "%If (1<2)\n%EndIf\n%EndIf\n", ScriptEnd::Ended,
     {"Ошибка - EndIf без оператора If. Строка 8."}, {}, {}},

    // While.
    {"WhileCountsToThree", kDecl + "%Set I=\"0\"\n%While (I<3)\n%Oper(I,1,0,I)\n%Print I\n%EndWhile\n+done\n",
     ScriptEnd::EndOfFile, {kEof}, {";I=1", ";I=2", ";I=3", Comment("done")}, {"I=3", "J=", "S="}},
    {"WhileFalseSkipsNestedLoop", kDecl + "%While (1>2)\n%While (1<2)\n+x\n%EndWhile\n+y\n%EndWhile\n+after\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("after")}, {}},
    {"NestedWhiles",
     kDecl + "%Set I=\"0\"\n%While (I<2)\n%Set J=\"0\"\n%While (J<2)\n%Oper(J,1,0,J)\n%Print J\n%EndWhile\n"
             "%Oper(I,1,0,I)\n%EndWhile\n",
     ScriptEnd::EndOfFile, {kEof}, {";J=1", ";J=2", ";J=1", ";J=2"}, {"I=2", "J=2", "S="}},
    {"InnerLoopFalseWhenEnteredAgain",
     kDecl + "%Set I=\"0\"\n%While (I<2)\n%While (I>5)\n+never\n%EndWhile\n%Oper(I,1,0,I)\n%Print I\n%EndWhile\n",
     ScriptEnd::EndOfFile, {kEof}, {";I=1", ";I=2"}, {}},
    {"IfInsideWhile",
     kDecl + "%Set I=\"0\"\n%While (I<3)\n%Oper(I,1,0,I)\n%If (I==2)\n%Then\n+two\n%Else\n%Print I\n%EndIf\n%EndWhile\n",
     ScriptEnd::EndOfFile, {kEof}, {";I=1", Comment("two"), ";I=3"}, {}},
    {"WhileWithoutOperator", kDecl + "%While (I)\n", ScriptEnd::Abandoned,
     {"Некорректная операция в операторе While - ошибка!"}, {"%While (I)"}, {}},
    {"WhileRealOperand", kDecl + "%While (I<1.5)\n", ScriptEnd::Abandoned, {"Ошибка переменной!"}, {"%While (I<1.5)"}, {}},
    {"WhileVariableNotANumber", kDecl + "%Set I=\"x\"\n%While (I<2)\n", ScriptEnd::Ended,
     {"Ошибка - значение не является числом. Строка 7."}, {}, {}},
    {"EndWhileWithoutWhile", kDecl + "%EndWhile\n", ScriptEnd::Ended,
     {"Ошибка - EndWhile без оператора While. Строка 6."}, {}, {}},

    // Limits.
    {"HundredAndOneVariables", "%DeclareBeg\n" + Repeat("%New V\n", 101), ScriptEnd::Ended,
     {"Ошибка - больше 100 переменных. Строка 102."}, {}, {}},
    {"HundredAndOneIfLines", kDecl + Repeat("%If (1<2)\n%EndIf\n", 101), ScriptEnd::Ended,
     {"Ошибка - больше 100 операторов If. Строка 206."}, {}, {}},
    {"HundredAndOneWhileLines", kDecl + Repeat("%While (1>2)\n%EndWhile\n", 101), ScriptEnd::Ended,
     {"Ошибка - больше 100 операторов While. Строка 206."}, {}, {}},
    {"HundredNestedIfs", kDecl + Repeat("%If (1<2)\n", 100) + Repeat("%EndIf\n", 100) + "+out\n",
     ScriptEnd::EndOfFile, {kEof}, {Comment("out")}, {}},
    {"RunCommandWithTwentyOneParameters", kDecl + "%RunCommand(33" + Repeat(",1", 21) + ")\n", ScriptEnd::Ended,
     {"Ошибка - больше 20 параметров в RunCommand. Строка 6."}, {}, {}},
    {"HundredIfLinesAreAllowed", kDecl + Repeat("%If (1<2)\n%EndIf\n", 100), ScriptEnd::EndOfFile, {kEof}, {}, {}},
};

// Case names become part of the test names, so they have to be unique in the table and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Script, StatementTrace, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST_F(ScriptTest, LineNumbersCountEveryLineReadAndJumpsBack) {
  // Four reads of the While line, three of each body line; skipped lines are not counted.
  EXPECT_EQ(Run(kDecl + "%Set I=\"0\"\n%While (I<3)\n%Oper(I,1,0,I)\n%EndWhile\n%If (1>2)\n+a\n+b\n%EndIf\n\n"),
            ScriptEnd::EndOfFile);
  std::vector<int> expected;
  for (int n = 1; n <= 6 + 3 * 3 + 2 + 3; ++n) expected.push_back(n);
  // The closing 0 is the reset at the end of the file.
  expected.push_back(0);
  EXPECT_EQ(host.lineNumbers, expected);
  // Three full turns: the fourth read of the While line finds 3<3 false.
  EXPECT_EQ(interp.Variables().front().Value, "3");
}

TEST_F(ScriptTest, DelayTakesItsFixedColumn) {
  // The number starts one place after the word, whatever stands there: in "%Delay2500" the 2 takes
  // the blank's column and 500 is left. Blanks around the number are ignored.
  EXPECT_EQ(Run("%Delay 250\n%Delay2500\n%Delay   0  \n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.pauses, ElementsAre(250, 500, 0));
}

TEST_F(ScriptTest, SetSpeedReopensThePortAndSelectsAListedSpeed) {
  // No declaration section is needed: SetSpeed may be the first line of a script.
  EXPECT_EQ(Run("%SetSpeed 9600\n%SetSpeed 14400\n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.reopens, ElementsAre(std::pair<std::string, int>("ttyS0", 9600),
                                        std::pair<std::string, int>("ttyS0", 14400)));
  EXPECT_THAT(host.monitor, ElementsAre("SetSpeed Port=ttyS0  Speed=9600", "Подключение порта - успешно!",
                                        "SetSpeed Port=ttyS0  Speed=14400", "Подключение порта - успешно!"));
  // One index for two reopens: a rate missing from the list still reopens the port but leaves the
  // selection alone.
  EXPECT_THAT(host.speedIndexes, ElementsAre(6));
}

TEST_F(ScriptTest, SetSpeedThatFailsDisconnectsAndEndsTheRun) {
  // The failure has to show in three places: a line in the monitor, a message and one disconnect.
  // "+never" leaves no monitor line, which proves that the run ended there.
  host.reopenOk = false;
  EXPECT_EQ(Run("%SetSpeed 19200\n+never\n"), ScriptEnd::Ended);
  EXPECT_THAT(host.monitor, ElementsAre("SetSpeed Port=ttyS0  Speed=19200", "Ошибка подключения порта!"));
  EXPECT_THAT(host.messages, ElementsAre("Ошибка подключения порта!"));
  EXPECT_EQ(host.disconnects, 1);
}

TEST_F(ScriptTest, SetSpeedOffTheSerialPortEndsTheRun) {
  // Both kinds give the same refusal. host keeps its lists between runs, so messages is cleared on
  // each turn, while reopens and disconnects are checked once for both.
  for (int kind : {2, 3}) {
    host.kind = kind;
    host.messages.clear();
    EXPECT_EQ(Run("\n%SetSpeed 9600\n"), ScriptEnd::Ended);
    EXPECT_THAT(host.messages,
                ElementsAre("Ошибка - SetSpeed выполняется только при подключении через последовательный порт. Строка 2."));
  }
  EXPECT_THAT(host.reopens, IsEmpty());
  EXPECT_EQ(host.disconnects, 0);
}

TEST_F(ScriptTest, StopEndsALoopOfStatements) {
  // The condition 0<1 stays true, so this request is the one thing that ends the run. The callback
  // is made from inside the run, between its statements.
  host.onPump = [this] {
    if (host.pumps == 50) interp.RequestStop();
  };
  EXPECT_EQ(Run(kDecl + "%Set I=\"0\"\n%While (0<1)\n%Oper(I,1,0,I)\n%EndWhile\n"), ScriptEnd::Stopped);
  EXPECT_THAT(host.messages, IsEmpty());
  // The run must not pump again after the request: exactly 50 means it stopped at once.
  EXPECT_EQ(host.pumps, 50);
  EXPECT_FALSE(interp.Busy());
}

TEST_F(ScriptTest, ASecondStartDuringARunIsRefused) {
  const QString other = WriteScript("+other\n", "other.txt");
  std::vector<ScriptEnd> nested;
  bool cleared = true;
  // nested.empty() keeps the calls to one round. Waiting for a variable makes sure that
  // declarations have run, so a second start or a clear would have something to destroy.
  host.onPump = [&] {
    if (nested.empty() && !interp.Variables().empty()) {
      // The argument is evaluated before push_back stores it, so nested is still empty during this
      // call. Run must return Busy without pumping, or the callback would enter itself again.
      nested.push_back(interp.Run(other));
      nested.push_back(interp.Continue(other, 0));
      nested.push_back(interp.Step(other, 0));
      cleared = interp.ClearVariables();
    }
  };
  EXPECT_EQ(Run(kDecl + "%Set I=\"1\"\n%If (I==1)\n%Then\n+first\n%EndIf\n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(nested, ElementsAre(ScriptEnd::Busy, ScriptEnd::Busy, ScriptEnd::Busy));
  EXPECT_FALSE(cleared);
  EXPECT_THAT(host.monitor, ElementsAre(Comment("first")));
  // The same call that failed during the run works once it is over.
  EXPECT_TRUE(interp.ClearVariables());
  EXPECT_THAT(interp.Variables(), IsEmpty());
}

TEST_F(ScriptTest, MissingFileDoesNotStart) {
  // A missing name and a name without a file are told apart by their messages, and Continue checks
  // the file just as Run does.
  EXPECT_EQ(interp.Run(QString()), ScriptEnd::NotStarted);
  EXPECT_EQ(interp.Run(dir.path() + "/none.txt"), ScriptEnd::NotStarted);
  EXPECT_EQ(interp.Continue(dir.path() + "/none.txt", 0), ScriptEnd::NotStarted);
  EXPECT_THAT(host.messages, ElementsAre("Внимание! Файл не выбран!", "Внимание! Файл не найден!",
                                         "Внимание! Файл не найден!"));
  // The file is checked before the host is told to reset, so a wrong name does not clear what an
  // earlier run left.
  EXPECT_EQ(host.resets, 0);
}

TEST_F(ScriptTest, EndingRepaintsAbandoningDoesNot) {
  // The counter runs on over the three scripts: the ended run adds 1, the abandoned one adds 0,
  // and the last adds 0 because noRepaint is set.
  EXPECT_EQ(Run(kDecl + "%Set K=\"1\"\n"), ScriptEnd::Ended);
  EXPECT_EQ(host.repaints, 1);
  EXPECT_EQ(Run(kDecl + "%If (1)\n"), ScriptEnd::Abandoned);
  EXPECT_EQ(host.repaints, 1);
  host.noRepaint = true;
  EXPECT_EQ(Run("+x\n"), ScriptEnd::EndOfFile);
  EXPECT_EQ(host.repaints, 1);
}

TEST_F(ScriptTest, TheVariablesWindowHearsDeclarationsAndSetOnly) {
  EXPECT_EQ(Run(kDecl + "%Set I=\"4\"\n%Oper(I,1,0,J)\n"), ScriptEnd::EndOfFile);
  EXPECT_EQ(host.resets, 1);
  // The number in each pair is the variable's index in order of declaration, starting at 0.
  EXPECT_THAT(host.declared, ElementsAre(std::pair<int, std::string>(0, "I"), std::pair<int, std::string>(1, "J"),
                                         std::pair<int, std::string>(2, "S")));
  EXPECT_THAT(host.assigned, ElementsAre(std::pair<int, std::string>(0, "4")));
  EXPECT_EQ(Vars(), (std::vector<std::string>{"I=4", "J=5", "S="}));
}

TEST_F(ScriptTest, ShownCommentsAreHeldBackWithNoOutput) {
  host.noOutput = true;
  EXPECT_EQ(Run("+hidden\n"), ScriptEnd::EndOfFile);
  EXPECT_THAT(host.monitor, IsEmpty());
}

TEST_F(ScriptTest, Utf8AndWindows1251FilesReadAlike) {
  const std::string script = kDecl + "%Set I=\"Привет\"\n+Проверка\n%Print I\n";
  // The same text is read once as UTF-8 and once as Windows-1251. Nothing in the call to Run names
  // the encoding, so it has to be told from the file.
  EXPECT_EQ(interp.Run(WriteBytes(script, "utf8.txt")), ScriptEnd::EndOfFile);
  const auto utf8Monitor = host.monitor;
  host.monitor.clear();
  EXPECT_EQ(interp.Run(WriteBytes(Cp(script), "cp1251.txt")), ScriptEnd::EndOfFile);
  EXPECT_EQ(host.monitor, utf8Monitor);
  // Comparing the two runs would also pass if both were read wrongly in the same way, so the text
  // itself is checked too.
  EXPECT_THAT(host.monitor, ElementsAre(Comment("Проверка"), ";I=Привет"));
}

}  // namespace
}  // namespace scripttest

// Script lines run per second: a 10 000-line script of declarations, Set, Oper, If and
// While without register commands, read once from its file.
#include "console/script_interpreter.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace {

// A window that shows nothing.
class QuietHost : public console::ScriptHost {
 public:
  // No reply is ever given, which suits only scripts without register commands, such as the one
  // built below.
  qzlink::TReply* SendCommand(int, std::string_view) override { return nullptr; }
  const qzlink::TReply* LastReply() const override { return nullptr; }
  // The text is kept because it is the only trace of why a run stopped early; the benchmark puts
  // it into its error.
  void ShowMessage(const QString& text) override { lastMessage = text; }
  void AddMonitorLine(const QString&) override {}
  void ShowLineNumber(int) override {}
  void ShowCommandLine(const QString&, const QString&, const QString&) override {}
  void ShowResult(const QString&, const QString&) override {}
  void VariablesReset() override {}
  void VariableDeclared(int, const QString&) override {}
  void VariableAssigned(int, const QString&) override {}
  bool NoRepaint() const override { return false; }
  bool NoOutput() const override { return false; }
  void ProcessMessages() override {}
  void Repaint() override {}
  // Returns at once, so no waiting enters the measured time.
  void Pause(int) override {}
  int ConnectionKind() const override { return 1; }
  QString SerialPortName() const override { return {}; }
  bool ReopenSerialPort(const QString&, int) override { return false; }
  void SelectSpeedIndex(int) override {}
  void DisconnectSerial() override {}
  QString lastMessage;
};

// 100 blocks of 100 lines: a loop of two passes holding an If, then Set and Oper lines.
std::string MakeScript() {
  // `lines` has to be kept equal to the number of line ends in `s` by hand: seven here, two for
  // the assignments after it, ten for each loop. A change to any of these texts needs its count
  // changed too.
  std::string s = "%DeclareBeg b_\n%New A\n%New B\n%New C\n%New D\n%New E\n%DeclareEnd\n";
  int lines = 7;
  s += "%Set b_A=\"1\"\n%Set b_B=\"0\"\n";
  lines += 2;
  for (int block = 0; block < 100; ++block) {
    // b_C goes from 0 to 2, so the first pass takes %Then and the second %Else, and both branches
    // run in every block.
    const char* loop =
        "%Set b_C=\"0\"\n"
        "%While (b_C<2)\n"
        "%Oper(b_C,1,0,b_C)\n"
        "%If (b_C<2)\n"
        "%Then\n"
        "%Oper(b_A,1,0,b_A)\n"
        "%Else\n"
        "%Oper(b_B,1,0,b_B)\n"
        "%EndIf\n"
        "%EndWhile\n";
    s += loop;
    lines += 10;
    const int target = (block + 1) * 100 + 9;
    for (int k = 0; lines < target && lines < 10000; ++k, ++lines) {
      switch (k % 4) {
        case 0: s += "%Set b_D=b_B\n"; break;
        case 1: s += "%Oper(b_D,7,4,b_E)\n"; break;
        case 2: s += "; a comment\n"; break;
        default: s += "%Oper(\"x\",b_E,5,b_D)\n"; break;
      }
    }
  }
  return s;
}

void BM_ScriptRun(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/bench.txt";
  {
    // The inner scope closes the file and so writes out its buffer before the interpreter opens
    // it.
    QFile file(path);
    const std::string script = MakeScript();
    if (!file.open(QIODevice::WriteOnly) || file.write(script.data(), static_cast<qint64>(script.size())) < 0) {
      state.SkipWithError("cannot write the script");
      return;
    }
  }
  QuietHost host;
  console::ScriptInterpreter interp(host);
  int64_t lines = 0;
  for (auto _ : state) {
    // A script that stops early would give a rate for fewer lines, so any other ending makes the
    // result an error.
    if (interp.Run(path) != console::ScriptEnd::EndOfFile) {
      state.SkipWithError(("the run did not reach the end: " + host.lastMessage).toStdString().c_str());
      return;
    }
    // Lines read, jumps back counted again.
    lines += interp.LineNumber();
  }
  state.SetItemsProcessed(lines);
  state.counters["lines_per_second"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScriptRun)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();

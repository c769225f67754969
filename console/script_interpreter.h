// The script interpreter: the run of a script file with its variables, If and While
// blocks, and the Continue and Step modes that send a script's command lines one after
// another. It has no widgets: it reports to a ScriptHost (the runner window, or a test's
// fake) and asks it to send, pump, pause and reopen the port.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/script_file.h"

namespace qzlink {
struct TReply;
}

namespace console {

// What the interpreter needs of the window that runs it.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;

  // Sends a command through the link, its data text as the script wrote it, and keeps
  // the reply as the session's last reply. nullptr: no reply record.
  virtual qzlink::TReply* SendCommand(int code, std::string_view data) = 0;
  // The session's last reply (nullptr before any command was sent).
  virtual const qzlink::TReply* LastReply() const = 0;

  // A message box.
  virtual void ShowMessage(const QString& text) = 0;
  // One line added to the monitor.
  virtual void AddMonitorLine(const QString& line) = 0;
  // The line-number field, repainted at once.
  virtual void ShowLineNumber(int number) = 0;
  // The command panel's code, password and data fields for the line being sent.
  virtual void ShowCommandLine(const QString& code, const QString& password, const QString& data) = 0;
  // The result-code and status fields.
  virtual void ShowResult(const QString& resultCode, const QString& statusBytes) = 0;

  // The variables window: emptied at the start of a run, a row per declared variable,
  // a value written by "Set".
  virtual void VariablesReset() = 0;
  virtual void VariableDeclared(int index, const QString& name) = 0;
  virtual void VariableAssigned(int index, const QString& value) = 0;

  // "Не перерисовывать форму" and "Не выводить данные".
  virtual bool NoRepaint() const = 0;
  virtual bool NoOutput() const = 0;
  // Runs pending window messages (the stop button may be pressed meanwhile).
  virtual void ProcessMessages() = 0;
  virtual void Repaint() = 0;
  // The pause of a Delay line: runs window messages meanwhile (so that "Стоп" can be
  // pressed) and ends early once the stop request is set.
  virtual void Pause(int ms) = 0;

  // 1 serial port, 2 USB, 3 relay server.
  virtual int ConnectionKind() const = 0;
  // The port selected in the main window.
  virtual QString SerialPortName() const = 0;
  // Closes the serial port and opens it again at a rate; false when it did not open.
  virtual bool ReopenSerialPort(const QString& port, int baud) = 0;
  // Selects an item (0..10) of the main window's speed list.
  virtual void SelectSpeedIndex(int index) = 0;
  // The main window's serial disconnect path, after a reopen that failed.
  virtual void DisconnectSerial() = 0;

  virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
};

// What sets the block of an If line apart from that of a While line.
struct BlockRules;

struct ScriptVariable {
  std::string Name;   // declaration prefix + declared name
  std::string Value;
  int Kind = 0;
};

// How a run, Continue or Step came to an end.
enum class ScriptEnd {
  NotStarted,  // no file, or the file is missing or unreadable (message shown)
  Busy,        // another run, Continue or Step is still going on: nothing done
  EndOfFile,   // "Конец файла!"
  Ended,       // an error ended it (message shown)
  Abandoned,   // an error abandoned it (message shown, the line in the monitor)
  Stopped,     // the stop request
  Done,        // Step: the line was done
};

// The limits of one run.
inline constexpr int kMaxVariables = 100;
inline constexpr int kMaxBlocks = 100;
inline constexpr int kMaxNesting = 100;
inline constexpr int kMaxParameters = 20;

// The rate of an item (0..10) of the main window's speed list; 0 for any other index.
int SpeedListRate(int index);

class ScriptInterpreter {
 public:
  explicit ScriptInterpreter(ScriptHost& host);

  // The run of a whole script.
  ScriptEnd Run(const QString& fileName);
  // Sends the command lines after line `fromLine` (a count from the start of the file)
  // until the end, an error or the stop request.
  ScriptEnd Continue(const QString& fileName, int fromLine);
  // Does the one line after line `fromLine`.
  ScriptEnd Step(const QString& fileName, int fromLine);
  // The line number text of Continue and Step as an integer; nullopt (and a message
  // through the host) when it is none.
  std::optional<int> LineNumberFrom(const QString& text);

  // "Стоп": looked at by a run and by Continue before a line is handled and before a
  // command line is sent, and after every line of a run and every command of Continue.
  void RequestStop() { stopRequested_ = true; }
  void ClearStopRequest() { stopRequested_ = false; }
  bool StopRequested() const { return stopRequested_; }
  bool Busy() const { return busy_; }

  // Lines read in the current or last pass.
  int LineNumber() const { return lineNumber_; }
  const std::vector<ScriptVariable>& Variables() const { return variables_; }
  // Empties the variable table (a new script file was chosen); refused (false) while a
  // run is going on, which keeps its variables to its end.
  bool ClearVariables() {
    if (busy_) return false;
    variables_.clear();
    return true;
  }

 private:
  enum class Flow { Next, End, Abandon };

  // The condition of an If or While line: its operator and both operands.
  struct BlockCondition {
    int Operator = -1;
    int LeftKind = -1, RightKind = -1;
    std::string LeftText, RightText;
  };
  struct IfBlock : BlockCondition {
    int IfPos = -1, EndIfPos = -1, ThenPos = -1, ElsePos = -1;
    bool ThenSeen = false, ElseSeen = false, Result = false, Fresh = false, InBranch = false;
    int Depth = -1;
  };
  struct WhileBlock : BlockCondition {
    int WhilePos = -1, EndWhilePos = -1, LoopState = 0, Depth = -1;
    bool Result = false;
  };

  // The If or the While blocks of a run: the blocks, the stack of the open ones, and per
  // line the block that line opened (-1 for none).
  template <typename Block>
  struct BlockTable {
    std::vector<Block> blocks;
    std::array<int, kMaxNesting> stack{};
    int top = -1;
    std::vector<int> at;

    void Reset(std::size_t lines) {
      blocks.clear();
      top = -1;
      at.assign(lines, -1);
    }
    Block& operator[](int index) { return blocks[static_cast<std::size_t>(index)]; }
    Block& Top() { return (*this)[stack[static_cast<std::size_t>(top)]]; }
    int OpenedAt(int linePos) const { return at[static_cast<std::size_t>(linePos)]; }
    // Block `index` on top of the stack, its depth the new top.
    void Push(int index) {
      stack[static_cast<std::size_t>(++top)] = index;
      (*this)[index].Depth = top;
    }
    // A new block opened by line `linePos`, pushed; its index.
    int Add(Block block, int linePos) {
      const int index = static_cast<int>(blocks.size());
      blocks.push_back(std::move(block));
      at[static_cast<std::size_t>(linePos)] = index;
      Push(index);
      return index;
    }
  };

  bool Start(const QString& fileName);
  void ResetRun();
  int FileLine() const { return linePos_ + 1; }

  // A line of the run, by its kind.
  Flow HandleLine(const ScriptLineInfo& info);
  Flow HandleStatement(const ScriptLineInfo& info);
  Flow HandleSet(const ScriptLineInfo& info);
  Flow HandleDelay(const ScriptLineInfo& info);
  Flow HandleSetSpeed(const ScriptLineInfo& info);
  Flow HandleIf(const ScriptLineInfo& info);
  Flow HandleThenElse(Keyword keyword);
  Flow HandleEndIf();
  Flow HandleWhile(const ScriptLineInfo& info);
  Flow HandleEndWhile();
  Flow HandleRunCommand(const ScriptLineInfo& info);
  Flow HandleOper(const ScriptLineInfo& info);
  Flow HandlePrint(const ScriptLineInfo& info);

  // A command line (the run's trimmed line, or Continue's and Step's cut line): shown in
  // the command fields and sent; false when it failed (message shown). With `heedStop`, a
  // stop request that comes while the line is shown keeps it from being sent (true, and
  // the line-number field names the line before it again).
  bool SendCommandLine(std::string_view text, bool heedStop);
  // Ends the run with a message box (none when the text is empty).
  Flow EndWith(const QString& message);
  Flow Abandon(const QString& message);
  bool CheckReply(const qzlink::TReply* reply);
  void LogExchange(const qzlink::TReply& reply);
  void ShowReplyFields(const qzlink::TReply& reply);

  int FindVariable(std::string_view name) const;
  // %Ret N: field N of a sound last reply, empty past its fields or before any reply.
  std::string ReplyFieldText(int n) const;
  // An operand of an if or while condition: a variable's index, -1 for a whole number,
  // -2 for a decimal one (if only); false for anything else.
  bool ConditionOperand(std::string_view text, bool decimalAllowed, int& kind, std::string& literal) const;
  // The block a new If or While line opens, within the limits and with its condition
  // parsed: nothing (its index in `index`), or the flow that refuses the line.
  template <typename Block>
  std::optional<Flow> OpenBlock(const ScriptLineInfo& info, const BlockRules& rules, BlockTable<Block>& table,
                                int& index);
  // The condition's comparison, with the values the variables hold now; false when an
  // operand does not convert.
  bool Evaluate(const BlockCondition& condition, const BlockRules& rules, bool& result) const;

  // The forward skips, counting nesting: the line index they stop at (LineCount() at
  // the end of the file).
  int SkipIfBranch(int from, bool stopAtElse);
  int SkipLoopBody(int from);
  // Over nested open ... close blocks to the first close (or stopAt) at the same depth;
  // `known` keeps where the skip from each line stopped.
  int SkipForward(int from, Keyword open, Keyword close, Keyword stopAt, std::vector<int>& known);

  // One more line read, shown in the line-number field; false (message shown) when the
  // count cannot grow any further.
  bool CountLine();
  // A run or Continue ended by the stop request before the line just read was done: the
  // line-number field names the line before it again, so that Continue goes on with it.
  ScriptEnd StopBeforeLine();
  // The repaint of a run or Continue that ended; returns `end`.
  ScriptEnd FinishEnded(ScriptEnd end);

  ScriptHost& host_;
  ScriptFile file_;
  bool busy_ = false;
  bool stopRequested_ = false;
  int lineNumber_ = 0;
  int linePos_ = 0;   // the line being handled
  int nextPos_ = 0;   // the line read next
  std::string_view lineAsRead_;

  int declState_ = 0;
  bool afterDeclareEnd_ = false;
  std::string prefix_;
  std::vector<ScriptVariable> variables_;

  BlockTable<IfBlock> ifs_;
  BlockTable<WhileBlock> whiles_;
  // Per line: where the forward skips from it stop (-2 not yet known).
  std::vector<int> skipToElse_;
  std::vector<int> skipToEndIf_;
  std::vector<int> skipToEndWhile_;
};

}  // namespace console

/*
 * Runs a script line by line against a host that shows messages, sends commands and holds the last
 * reply. Run loads the file, resets the run's state and passes each line through ClassifyLine to
 * HandleLine; handlers answer with a Flow and jump by changing nextPos_. Declarations move
 * declState_ from 0 to 3, and the statements that work with variables test it first. If and While
 * blocks are kept in tables found by line position, with a stack of the open ones, so a line met
 * again in a loop reuses its parsed condition.
 */
#include "console/script_interpreter.h"

#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "console/script_messages.h"
#include "console/script_support.h"
#include "console/script_values.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/reply_judge.h"

namespace console {

namespace text = script_text;
using script_detail::BusyScope;
using script_detail::Q;

namespace {

// The items of the main window's speed list.
constexpr std::array<int, 11> kSpeeds{110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// A condition's comparison of two numbers of one type.
template <typename Number>
bool Compare(int op, Number a, Number b) {
  // OpNone, like any value outside the five operators, compares as false.
  switch (op) {
    case OpLess: return a < b;
    case OpLessEqual: return a <= b;
    case OpEqual: return a == b;
    case OpGreater: return a > b;
    case OpGreaterEqual: return a >= b;
    default: return false;
  }
}

}  // namespace

// What sets If and While apart in the shared OpenBlock and Evaluate. The messages are functions,
// so a text is built only when a block is refused.
struct BlockRules {
  QString (*tooMany)(int line);
  QString (*tooDeep)(int line);
  QString (*noOperator)();
  bool decimals;  // real numbers compare too
};

namespace {

const BlockRules kIfRules{text::TooManyIfs, text::IfTooDeep, text::IfNoOperator, true};
const BlockRules kWhileRules{text::TooManyWhiles, text::WhileTooDeep, text::WhileNoOperator, false};

}  // namespace

// Turns a position in the speed list into its rate, the reverse of the search in HandleSetSpeed: 6
// gives 9600, while -1 and 11 give 0.
int SpeedListRate(int index) {
  return index >= 0 && index < static_cast<int>(kSpeeds.size()) ? kSpeeds[static_cast<std::size_t>(index)] : 0;
}

ScriptInterpreter::ScriptInterpreter(ScriptHost& host) : host_(host) {}

// Each way to fail shows its own message here, so Run just returns NotStarted without another one.
bool ScriptInterpreter::Start(const QString& fileName) {
  if (fileName.isEmpty()) {
    host_.ShowMessage(text::NoFileSelected());
    return false;
  }
  switch (file_.Load(fileName)) {
    case ScriptFile::LoadResult::Ok:
      return true;
    case ScriptFile::LoadResult::NotFound:
      host_.ShowMessage(text::FileNotFound());
      return false;
    case ScriptFile::LoadResult::Unreadable:
      host_.ShowMessage(text::FileUnreadable() + QStringLiteral("\n") + fileName + QStringLiteral(": ") +
                        file_.LoadError());
      return false;
  }
  return false;
}

// Must follow a successful load, because the tables and the skip caches are sized by the line
// count of the new file.
void ScriptInterpreter::ResetRun() {
  const auto n = static_cast<std::size_t>(file_.LineCount());
  lineNumber_ = 0;
  linePos_ = 0;
  nextPos_ = 0;
  declState_ = 0;
  afterDeclareEnd_ = false;
  prefix_.clear();
  variables_.clear();
  ifs_.Reset(n);
  whiles_.Reset(n);
  // -2 marks a search not made yet; a finished search stores a position from 0 up to the line
  // count, so the two cannot be confused.
  skipToElse_.assign(n, -2);
  skipToEndIf_.assign(n, -2);
  skipToEndWhile_.assign(n, -2);
}

ScriptEnd ScriptInterpreter::Run(const QString& fileName) {
  // ProcessMessages runs in the middle of a script and may lead back here; a nested run would
  // overwrite the file and the state the outer loop is using.
  if (busy_) return ScriptEnd::Busy;
  BusyScope busy(busy_);
  if (!Start(fileName)) return ScriptEnd::NotStarted;
  // The seed is the time in seconds, so runs started within the same second draw the same rand()
  // sequence.
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  // A stop request left over from an earlier run must not end this one.
  stopRequested_ = false;
  ResetRun();
  host_.VariablesReset();

  for (;;) {
    // Reached by running past the last line, at once for an empty file, and also when a skip found
    // no closing statement and returned the line count.
    if (nextPos_ >= file_.LineCount()) {
      host_.ShowMessage(text::EndOfFile());
      host_.ShowLineNumber(0);
      return FinishEnded(ScriptEnd::EndOfFile);
    }
    // nextPos_ moves on before the line is handled, so a handler that jumps just overwrites it
    // while linePos_ still names the current line.
    linePos_ = nextPos_++;
    lineAsRead_ = file_.Line(linePos_);
    if (!CountLine()) return FinishEnded(ScriptEnd::Ended);
    host_.ProcessMessages();
    // The line is already counted but has not run, so this exit takes its number back; a stop
    // noticed after HandleLine keeps the number.
    if (stopRequested_) return StopBeforeLine();
    const Flow flow = HandleLine(ClassifyLine(lineAsRead_));
    if (flow == Flow::End) return FinishEnded(ScriptEnd::Ended);
    // Unlike the other ends of a started run, an abandoned one skips FinishEnded and its closing
    // repaint.
    if (flow == Flow::Abandon) return ScriptEnd::Abandoned;
    if (stopRequested_) return FinishEnded(ScriptEnd::Stopped);
  }
}

ScriptInterpreter::Flow ScriptInterpreter::HandleLine(const ScriptLineInfo& info) {
  switch (info.kind) {
    case LineKind::Empty:
    case LineKind::Comment:
      return Flow::Next;
    case LineKind::ShownComment:
      if (!host_.NoOutput()) host_.AddMonitorLine(text::CommentLine(Q(info.line.substr(1))));
      return Flow::Next;
    case LineKind::Statement:
      return HandleStatement(info);
    case LineKind::Raw:
      if (!SendCommandLine(info.line, true)) return Flow::End;
      if (stopRequested_) return Flow::Next;  // the loop ends on the request
      host_.ProcessMessages();
      // The messages run just before may have brought a stop request, so it is tested once more;
      // Run then ends the script and does the repaint itself.
      if (!stopRequested_ && !host_.NoRepaint()) host_.Repaint();
      return Flow::Next;
  }
  return Flow::Next;
}

// Counts lines taken up, not positions in the file: a loop counts its lines again on each turn and
// skipped lines are left out. A long loop can therefore reach the limit of int, and the test comes
// before the increment that would overflow.
bool ScriptInterpreter::CountLine() {
  if (lineNumber_ == std::numeric_limits<int>::max()) {
    host_.ShowMessage(text::LineNumberTooLarge());
    return false;
  }
  host_.ShowLineNumber(++lineNumber_);
  return true;
}

ScriptEnd ScriptInterpreter::StopBeforeLine() {
  host_.ShowLineNumber(--lineNumber_);
  return FinishEnded(ScriptEnd::Stopped);
}

ScriptEnd ScriptInterpreter::FinishEnded(ScriptEnd end) {
  if (!host_.NoRepaint()) host_.Repaint();
  return end;
}

// An empty message ends the script without a message box.
ScriptInterpreter::Flow ScriptInterpreter::EndWith(const QString& message) {
  if (!message.isEmpty()) host_.ShowMessage(message);
  return Flow::End;
}

// Shows the message and then puts the offending line on the monitor as it was read, leading blanks
// included, so that the user can find it.
ScriptInterpreter::Flow ScriptInterpreter::Abandon(const QString& message) {
  host_.ShowMessage(message);
  std::string_view line = lineAsRead_;
  // A line cut at the line buffer's limit has no "\n", hence the test.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  host_.AddMonitorLine(Q(line));
  return Flow::Abandon;
}

// declState_ is 0 before the section, 1 after DeclareBeg, 2 after the first New and 3 after
// DeclareEnd. Nothing leads back from 3, so a run accepts one section. Delay and SetSpeed are
// taken in any state.
ScriptInterpreter::Flow ScriptInterpreter::HandleStatement(const ScriptLineInfo& info) {
  const Keyword kw = info.keyword;
  switch (kw) {
    case Keyword::DeclareBeg:
      // afterDeclareEnd_ affects just the choice of message: while it is set a stray declaration
      // is called misplaced, and later the declState_ tests refuse it with their own texts.
      if (afterDeclareEnd_) return EndWith(text::DeclarationMisplaced());
      if (declState_ != 0) return EndWith(text::DeclareBegAgain());
      prefix_ = std::string(info.rest);
      declState_ = 1;
      return Flow::Next;
    case Keyword::New: {
      if (afterDeclareEnd_) return EndWith(text::DeclarationMisplaced());
      if (declState_ != 1 && declState_ != 2) return EndWith(text::NewOutsideSection());
      if (static_cast<int>(variables_.size()) >= kMaxVariables) return EndWith(text::TooManyVariables(FileLine()));
      // The prefix is joined on without a separator: "%DeclareBeg v" and "%New 1" declare "v1".
      // Names are not compared with those already declared.
      variables_.push_back({prefix_ + std::string(info.rest), std::string(), 0});
      host_.VariableDeclared(static_cast<int>(variables_.size()) - 1, Q(variables_.back().Name));
      declState_ = 2;
      return Flow::Next;
    }
    case Keyword::DeclareEnd:
      if (afterDeclareEnd_) return EndWith(text::DeclarationMisplaced());
      if (declState_ != 1 && declState_ != 2) return EndWith(text::DeclareEndMisplaced());
      declState_ = 3;
      afterDeclareEnd_ = true;
      return Flow::Next;
    case Keyword::Set:
      // Set needs the section closed, whereas the statements handled further down are accepted
      // from state 2 on, before DeclareEnd as well.
      if (declState_ != 3) return EndWith(text::SetSectionWrong());
      return HandleSet(info);
    case Keyword::Delay:
      return HandleDelay(info);
    case Keyword::SetSpeed:
      return HandleSetSpeed(info);
    default:
      break;
  }

  // The control statements, RunCommand, Oper and Print need a declared variable.
  if (declState_ < 2) {
    if (kw == Keyword::If) return EndWith(text::IfOutsideSection());
    if (kw == Keyword::Print) return EndWith(text::PrintOutsideSection());
    return EndWith(text::StatementOutsideSection());
  }
  // Set, Delay and SetSpeed have returned by now, so they leave the flag as it was.
  afterDeclareEnd_ = false;
  switch (kw) {
    case Keyword::If: return HandleIf(info);
    case Keyword::Then:
    case Keyword::Else: return HandleThenElse(kw);
    case Keyword::EndIf: return HandleEndIf();
    case Keyword::While: return HandleWhile(info);
    case Keyword::EndWhile: return HandleEndWhile();
    case Keyword::RunCommand: return HandleRunCommand(info);
    case Keyword::Oper: return HandleOper(info);
    case Keyword::Print: return HandlePrint(info);
    default: return Flow::Next;
  }
}

// Compares names byte for byte, so case counts; among equal names the first one declared is found.
int ScriptInterpreter::FindVariable(std::string_view name) const {
  for (std::size_t i = 0; i < variables_.size(); ++i)
    if (variables_[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Without a usable reply each field reads as empty text and the script goes on. Callers check n
// against kMaxFields beforehand.
std::string ScriptInterpreter::ReplyFieldText(int n) const {
  const qzlink::TReply* reply = host_.LastReply();
  // A reply that did not arrive whole and sound carries no fields to read.
  if (!reply || !session::ReplyCarriesData(*reply)) return {};
  return std::string(reply->Field(n));
}

// The value is tried as a quoted text, then as a reply field, then as a variable, and the first
// form that fits decides. One pair of quotes is dropped on the way: "ab" is stored as ab.
ScriptInterpreter::Flow ScriptInterpreter::HandleSet(const ScriptLineInfo& info) {
  const SetParts parts = ParseSet(info.line);
  if (!parts.ok) return EndWith(text::SetMalformed());
  const int target = FindVariable(parts.name);
  if (target < 0) return EndWith(text::SetUnknownVariable());
  std::string value;
  if (IsStr(parts.value)) {
    value = std::string(Unquote(parts.value));
  } else if (const int n = ReplyFieldNumber(parts.value); n != kNotField) {
    if (n == kBadField) return EndWith(text::NotANumber(FileLine()));
    if (n >= static_cast<int>(qzlink::kMaxFields)) return EndWith(text::FieldOutOfRange(FileLine()));
    value = ReplyFieldText(n);
  } else if (const int source = FindVariable(parts.value); source >= 0) {
    value = variables_[static_cast<std::size_t>(source)].Value;
  } else {
    return Flow::Next;  // a value of none of the three forms assigns nothing
  }
  variables_[static_cast<std::size_t>(target)].Value = value;
  host_.VariableAssigned(target, Q(value));
  return Flow::Next;
}

// Zero is accepted. A stop requested during the pause is noticed by Run once this line returns.
ScriptInterpreter::Flow ScriptInterpreter::HandleDelay(const ScriptLineInfo& info) {
  const auto ms = ScriptToInt(DelayText(info.line));
  if (!ms) return EndWith(text::NotANumber(FileLine()));
  if (*ms < 0) return EndWith(text::NegativeDelay(FileLine()));
  host_.Pause(*ms);
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleSetSpeed(const ScriptLineInfo& info) {
  const std::string_view speedText = SpeedText(info.line);
  const auto speed = ScriptToInt(speedText);
  if (!speed) return EndWith(text::NotANumber(FileLine()));
  if (host_.ConnectionKind() != 1) return EndWith(text::SetSpeedNotSerial(FileLine()));
  const QString port = host_.SerialPortName();
  const bool opened = host_.ReopenSerialPort(port, *speed);
  // Logged before the outcome is looked at, so the monitor shows the attempted speed for a failed
  // reopening too.
  host_.AddMonitorLine(text::SetSpeedLine(port, Q(speedText)));
  if (!opened) {
    host_.AddMonitorLine(text::PortReopenFailed());
    // The script ends with the connection closed, not with a port that failed to reopen.
    host_.DisconnectSerial();
    return EndWith(text::PortReopenFailed());
  }
  host_.AddMonitorLine(text::PortReopened());
  // A speed outside the list is still used for the port; the list's selection then stays as it
  // was.
  for (std::size_t i = 0; i < kSpeeds.size(); ++i)
    if (kSpeeds[i] == *speed) host_.SelectSpeedIndex(static_cast<int>(i));
  return Flow::Next;
}

// Sets kind to a variable's index, to -1 for digits or to -2 for a decimal number. Variables are
// tried first, so one named "5" wins over the number 5. Storing the index and not the value lets a
// loop's condition see later assignments.
bool ScriptInterpreter::ConditionOperand(std::string_view text, bool decimalAllowed, int& kind,
                                         std::string& literal) const {
  literal = std::string(text);
  if (const int v = FindVariable(text); v >= 0) kind = v;
  else if (IsNumb(text)) kind = -1;
  else if (decimalAllowed && IsNumbX(text)) kind = -2;
  else return false;
  return true;
}

// Returns whether both operands converted, not how the comparison came out; on false, result is
// left untouched.
bool ScriptInterpreter::Evaluate(const BlockCondition& c, const BlockRules& rules, bool& result) const {
  auto text = [&](int kind, const std::string& literal) -> const std::string& {
    return kind < 0 ? literal : variables_[static_cast<std::size_t>(kind)].Value;
  };
  if (!rules.decimals) {
    // While: whole numbers.
    const auto left = ScriptToInt(text(c.LeftKind, c.LeftText));
    const auto right = ScriptToInt(text(c.RightKind, c.RightText));
    if (!left || !right) return false;
    result = Compare(c.Operator, static_cast<int64_t>(*left), static_cast<int64_t>(*right));
    return true;
  }
  // If: floating-point numbers, a whole-number literal converted as such.
  auto value = [&](int kind, const std::string& literal) -> std::optional<double> {
    // Variables and decimal literals share the floating-point conversion; kind -1 alone goes
    // through the whole-number one.
    if (kind != -1) return ScriptToFloat(text(kind, literal));
    const auto v = ScriptToInt(literal);
    return v ? std::optional<double>(*v) : std::nullopt;
  };
  const auto left = value(c.LeftKind, c.LeftText);
  const auto right = value(c.RightKind, c.RightText);
  if (!left || !right) return false;
  result = Compare(c.Operator, *left, *right);
  return true;
}

// Registers a block the first time its line is met. An empty return means index is set and the
// caller goes on; otherwise the Flow is to be returned as it is. Exceeded limits end the script
// with a message, while a faulty condition abandons it and also puts the line on the monitor.
template <typename Block>
std::optional<ScriptInterpreter::Flow> ScriptInterpreter::OpenBlock(const ScriptLineInfo& info,
                                                                   const BlockRules& rules, BlockTable<Block>& table,
                                                                   int& index) {
  if (table.blocks.size() >= static_cast<std::size_t>(kMaxBlocks)) return EndWith(rules.tooMany(FileLine()));
  // top is the index of the innermost open block, -1 for none, so top + 1 is the place the new
  // block would take.
  if (table.top + 1 >= kMaxNesting) return EndWith(rules.tooDeep(FileLine()));
  const Condition c = ParseCondition(info.rest);
  if (c.op == OpNone) return Abandon(rules.noOperator());
  Block block;
  if (!ConditionOperand(c.left, rules.decimals, block.LeftKind, block.LeftText) ||
      !ConditionOperand(c.right, rules.decimals, block.RightKind, block.RightText))
    return Abandon(text::VariableError());
  block.Operator = c.op;
  index = table.Add(std::move(block), linePos_);
  return std::nullopt;
}

// Evaluates the condition on each visit, but parses it on the first one only. The jumps lead to
// the Then, Else or EndIf line itself, so that line's handler still runs and keeps the block's
// state right.
ScriptInterpreter::Flow ScriptInterpreter::HandleIf(const ScriptLineInfo& info) {
  int index = ifs_.OpenedAt(linePos_);
  if (index < 0) {
    if (const auto refused = OpenBlock(info, kIfRules, ifs_, index)) return *refused;
    ifs_[index].IfPos = linePos_;
    ifs_[index].Fresh = true;
  } else {
    IfBlock& block = ifs_[index];
    if (block.ThenPos == -1 || block.ElsePos == -1) block.Fresh = false;
    // A block met again in a loop takes its place on the stack again.
    ifs_.top = block.Depth;
    // Written at the block's own depth and not pushed, so repeating the If in a loop does not
    // raise the stack, and entries left above it drop out.
    ifs_.stack[static_cast<std::size_t>(ifs_.top)] = index;
  }

  IfBlock& block = ifs_[index];
  bool result = false;
  if (!Evaluate(block, kIfRules, result)) return EndWith(text::NotANumber(FileLine()));
  block.Result = result;
  if (result) {
    // On a first visit Then has not been seen, so a true condition simply runs on to the next
    // line; later visits jump straight to it.
    if (block.ThenSeen && block.ThenPos >= 0) {
      nextPos_ = block.ThenPos;
      block.InBranch = true;
    }
  } else if (block.ElseSeen && block.ElsePos >= 0) {
    nextPos_ = block.ElsePos;
    block.InBranch = true;
  } else {
    // With If, Then, a command, Else, a command and EndIf at positions 0 to 5, a false condition
    // searches from 1 and lands on the Else at 3. Without an Else it would land on the EndIf.
    nextPos_ = SkipIfBranch(linePos_ + 1, true);
  }
  return Flow::Next;
}

// Decides by the Result that HandleIf stored. Coming to Else after a true condition means the Then
// branch has just run, so the search goes on to EndIf, passing over any further Else of the same
// block.
ScriptInterpreter::Flow ScriptInterpreter::HandleThenElse(Keyword keyword) {
  if (ifs_.top < 0) return EndWith(text::NoOpenIf(Q(KeywordText(keyword)), FileLine()));
  IfBlock& block = ifs_.Top();
  if (keyword == Keyword::Then) {
    block.ThenSeen = true;
    if (block.ThenPos == -1) block.ThenPos = linePos_;
    if (!block.Result) nextPos_ = SkipIfBranch(linePos_ + 1, true);
    else block.InBranch = true;
  } else {
    block.ElseSeen = true;
    if (block.ElsePos == -1) block.ElsePos = linePos_;
    if (block.Result) nextPos_ = SkipIfBranch(linePos_ + 1, false);
    else block.InBranch = true;
  }
  return Flow::Next;
}

// Takes the block off the stack whichever branch ran, which is why the skips stop on the EndIf and
// not behind it.
ScriptInterpreter::Flow ScriptInterpreter::HandleEndIf() {
  if (ifs_.top < 0) return EndWith(text::NoOpenIf(Q(KeywordText(Keyword::EndIf)), FileLine()));
  IfBlock& block = ifs_.Top();
  if (block.EndIfPos < 0) block.EndIfPos = linePos_;
  block.InBranch = false;
  --ifs_.top;
  return Flow::Next;
}

// A While line is reached in three ways: for the first time, from its EndWhile with the block
// still on the stack, or again after the loop had finished and left it.
ScriptInterpreter::Flow ScriptInterpreter::HandleWhile(const ScriptLineInfo& info) {
  int index = whiles_.OpenedAt(linePos_);
  if (index < 0) {
    if (const auto refused = OpenBlock(info, kWhileRules, whiles_, index)) return *refused;
    whiles_[index].WhilePos = linePos_;
  } else if (whiles_[index].LoopState == 3) {
    // A finished loop entered again (inside an outer loop) takes its place again.
    if (whiles_.top + 1 >= kMaxNesting) return EndWith(text::WhileTooDeep(FileLine()));
    // Done for finished loops alone; pushing on each return from EndWhile would use up the nesting
    // limit after a few turns.
    whiles_.Push(index);
  }

  WhileBlock& block = whiles_[index];
  bool result = false;
  if (!Evaluate(block, kWhileRules, result)) return EndWith(text::NotANumber(FileLine()));
  block.Result = result;
  // Goes to the EndWhile line and not past it, since that handler takes the finished loop off the
  // stack. The search is needed only until an EndWhile has been met once.
  if (!result) nextPos_ = block.EndWhilePos >= 0 ? block.EndWhilePos : SkipLoopBody(linePos_ + 1);
  return Flow::Next;
}

// Does not evaluate anything: a true Result goes back to the While line, which tests again. With
// While at 0 and EndWhile at 2, the turn that finds the condition false runs 0, then 2, and goes
// on at 3.
ScriptInterpreter::Flow ScriptInterpreter::HandleEndWhile() {
  if (whiles_.top < 0) return EndWith(text::NoOpenWhile(FileLine()));
  WhileBlock& block = whiles_.Top();
  if (block.EndWhilePos < 0) block.EndWhilePos = linePos_;
  if (block.Result) {
    nextPos_ = block.WhilePos;
    block.LoopState = 1;
  } else {
    block.LoopState = 3;
    --whiles_.top;
  }
  return Flow::Next;
}

// The two searches need separate caches, because from one starting line they can stop at different
// places. Keyword::None matches no classified statement, so the second search passes over each
// Else.
int ScriptInterpreter::SkipIfBranch(int from, bool stopAtElse) {
  return stopAtElse ? SkipForward(from, Keyword::If, Keyword::EndIf, Keyword::Else, skipToElse_)
                    : SkipForward(from, Keyword::If, Keyword::EndIf, Keyword::None, skipToEndIf_);
}

int ScriptInterpreter::SkipLoopBody(int from) {
  return SkipForward(from, Keyword::While, Keyword::EndWhile, Keyword::None, skipToEndWhile_);
}

// Returns the position of the matching statement, or the line count when there is none. Nested
// blocks are stepped over by depth: in If, Else, EndIf, Else, a search for Else from the first
// line passes the inner one at depth 1 and stops at the last.
int ScriptInterpreter::SkipForward(int from, Keyword open, Keyword close, Keyword stopAt, std::vector<int>& known) {
  const int n = file_.LineCount();
  if (from >= n) return n;
  // Lines do not change during a run, so each starting line is searched once per cache and later
  // loop turns reuse the answer. The range test above has to come before this access.
  int& stop = known[static_cast<std::size_t>(from)];
  if (stop != -2) return stop;
  int depth = 0;
  int i = from;
  for (; i < n; ++i) {
    const ScriptLineInfo info = ClassifyLine(file_.Line(i));
    if (info.kind != LineKind::Statement) continue;
    if (info.keyword == open) {
      ++depth;
    } else if (info.keyword == close) {
      if (depth == 0) break;
      --depth;
    } else if (info.keyword == stopAt && depth == 0) {
      break;
    }
  }
  stop = i;
  return i;
}

// Builds the request data with a ";" after each parameter, the last included: RunCommand(17, 5,
// "ab") sends code 17 with "5;ab;". An empty parameter passes as a number and adds just its ";".
ScriptInterpreter::Flow ScriptInterpreter::HandleRunCommand(const ScriptLineInfo& info) {
  const std::vector<std::string_view> items = ParseCall(info.rest);
  const auto code = ScriptToInt(items.empty() ? std::string_view() : items.front());
  if (!code) return EndWith(text::NotANumber(FileLine()));
  // With no items size() - 1 would wrap around, so this test belongs after the conversion of the
  // code.
  if (items.size() - 1 > static_cast<std::size_t>(kMaxParameters)) return EndWith(text::TooManyParameters(FileLine()));
  if (*code < 1 || *code > 0xFF) return EndWith(text::WrongCommandCode(FileLine()));
  std::string data;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string_view p = items[i];
    if (const int v = FindVariable(p); v >= 0) {
      const std::string& value = variables_[static_cast<std::size_t>(v)].Value;
      // A variable's value loses its quotes like a literal, so both reach the request in the same
      // form.
      data += IsStr(value) ? std::string(Unquote(value)) : value;
    } else if (IsNumb(p)) {
      data += p;
    } else if (IsStr(p)) {
      data += Unquote(p);
    } else {
      return Abandon(text::FirstParameterError());
    }
    data += ';';
  }
  // The size tested includes the separators.
  if (data.size() > qzlink::kMaxRequestData) return EndWith(text::DataTooLong(FileLine()));
  const qzlink::TReply* reply = host_.SendCommand(*code, data);
  if (!CheckReply(reply)) return Flow::End;
  return Flow::Next;
}

// Checks the operands, the operation and the result variable in that order, so the first faulty
// one names the message, and nothing is computed without a place for the result.
ScriptInterpreter::Flow ScriptInterpreter::HandleOper(const ScriptLineInfo& info) {
  const std::vector<std::string_view> items = ParseCall(info.rest, 4);
  struct Operand {
    std::string value;
    bool text = false;
  };
  auto operand = [&](std::string_view t, Operand& out) {
    if (const int v = FindVariable(t); v >= 0) {
      const std::string& value = variables_[static_cast<std::size_t>(v)].Value;
      // Quotes inside the stored value mark it as text. Set drops one pair, so a variable set to
      // "12" holds 12 and is not taken as text here.
      out.text = IsStr(value);
      out.value = out.text ? std::string(Unquote(value)) : value;
    } else if (IsNumb(t)) {
      out.value = std::string(t);
    } else if (IsStr(t)) {
      out.text = true;
      out.value = std::string(Unquote(t));
    } else {
      return false;
    }
    return true;
  };
  Operand a, b;
  if (items.empty() || !operand(items[0], a)) return Abandon(text::FirstParameterError());
  if (items.size() < 2 || !operand(items[1], b)) return Abandon(text::SecondParameterError());
  // The operation has to be written as digits; a variable's name is refused.
  if (items.size() < 3 || !IsNumb(items[2])) return Abandon(text::OperationError());
  if (items[2].empty()) return EndWith(text::NotANumber(FileLine()));
  // Digits beyond any operation number mean "above 18".
  int operation = kLastOperation + 1;
  // Three digits reach 999 at most, so the conversion cannot overflow and its result can be used
  // untested. Longer digit strings keep the value above the last operation.
  if (items[2].size() <= 3) operation = *ScriptToInt(items[2]);
  if (operation <= kLastOperation && (a.text || b.text) && !OperationAllowsText(operation))
    return Abandon(text::OperationError());
  const int result = items.size() < 4 ? -1 : FindVariable(items[3]);
  if (result < 0) return Abandon(text::ResultError());

  OperInput in;
  in.a = a.value;
  in.b = b.value;
  in.reply = host_.LastReply();
  // The same rule as in ReplyFieldText: a reply without sound data counts as no reply.
  if (in.reply && !session::ReplyCarriesData(*in.reply)) in.reply = nullptr;
  if (operation == 11) in.now = host_.Now();
  const OperOutcome out = ComputeOperation(operation, in);
  switch (out.kind) {
    case OperOutcome::Stored:
      variables_[static_cast<std::size_t>(result)].Value = out.value;
      return Flow::Next;
    // The result variable keeps its earlier value and the script goes on.
    case OperOutcome::Kept:
      return Flow::Next;
    case OperOutcome::NotANumber:
      return EndWith(text::NotANumber(FileLine()));
    case OperOutcome::DivisionByZero:
      return EndWith(text::DivisionByZero(FileLine()));
    case OperOutcome::TooLong:
      return EndWith(text::ValueTooLong(FileLine()));
  }
  return Flow::Next;
}

namespace {

// ";name=value", as the monitor shows a printed value.
std::string MonitorValueLine(std::string_view name, std::string_view value) {
  std::string line = ";";
  line.append(name).append("=").append(value);
  return line;
}

}  // namespace

// A reply field is shown under the text that named it, such as ";%Ret3=" and its value. A name
// that is neither a field nor a variable prints nothing and does not end the script.
ScriptInterpreter::Flow ScriptInterpreter::HandlePrint(const ScriptLineInfo& info) {
  const std::string_view arg = info.rest;
  const int n = ReplyFieldNumber(arg);
  if (n == kBadField) return EndWith(text::NotANumber(FileLine()));
  if (n >= 0) {
    if (n >= static_cast<int>(qzlink::kMaxFields)) return EndWith(text::FieldOutOfRange(FileLine()));
    host_.AddMonitorLine(Q(MonitorValueLine(arg, ReplyFieldText(n))));
  }
  // Goes through all variables and not through FindVariable, so each one with an equal name gets
  // its own line.
  for (const ScriptVariable& v : variables_)
    if (v.Name == arg) host_.AddMonitorLine(Q(MonitorValueLine(v.Name, v.Value)));
  return Flow::Next;
}

}  // namespace console

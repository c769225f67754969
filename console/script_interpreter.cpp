#include "console/script_interpreter.h"

#include <array>
#include <cstdlib>
#include <ctime>

#include "console/script_messages.h"
#include "console/script_support.h"
#include "console/script_values.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace console {

namespace text = script_text;
using script_detail::BusyScope;
using script_detail::Q;

namespace {

// The items of the main window's speed list.
constexpr std::array<int, 11> kSpeeds{110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

bool Compare(int op, double a, double b) {
  switch (op) {
    case OpLess: return a < b;
    case OpLessEqual: return a <= b;
    case OpEqual: return a == b;
    case OpGreater: return a > b;
    case OpGreaterEqual: return a >= b;
    default: return false;
  }
}

bool Compare(int op, int64_t a, int64_t b) {
  switch (op) {
    case OpLess: return a < b;
    case OpLessEqual: return a <= b;
    case OpEqual: return a == b;
    case OpGreater: return a > b;
    case OpGreaterEqual: return a >= b;
    default: return false;
  }
}

// A block opened at `linePos`: kept in `blocks`, pushed on its stack, and found again by
// its line. Returns its index.
template <typename Block, std::size_t N>
int OpenBlock(Block block, std::vector<Block>& blocks, std::array<int, N>& stack, int& top, std::vector<int>& at,
              int linePos) {
  const int index = static_cast<int>(blocks.size());
  stack[static_cast<std::size_t>(++top)] = index;
  block.Depth = top;
  blocks.push_back(std::move(block));
  at[static_cast<std::size_t>(linePos)] = index;
  return index;
}

}  // namespace

int SpeedListRate(int index) {
  return index >= 0 && index < static_cast<int>(kSpeeds.size()) ? kSpeeds[static_cast<std::size_t>(index)] : 0;
}

ScriptInterpreter::ScriptInterpreter(ScriptHost& host) : host_(host) {}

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

void ScriptInterpreter::ResetRun() {
  const auto n = static_cast<std::size_t>(file_.LineCount());
  lineNumber_ = 0;
  linePos_ = 0;
  nextPos_ = 0;
  declState_ = 0;
  afterDeclareEnd_ = false;
  prefix_.clear();
  variables_.clear();
  ifBlocks_.clear();
  whileBlocks_.clear();
  ifTop_ = -1;
  whileTop_ = -1;
  ifAt_.assign(n, -1);
  whileAt_.assign(n, -1);
  skipToElse_.assign(n, -2);
  skipToEndIf_.assign(n, -2);
  skipToEndWhile_.assign(n, -2);
}

ScriptEnd ScriptInterpreter::Run(const QString& fileName) {
  if (busy_) return ScriptEnd::Busy;
  BusyScope busy(busy_);
  if (!Start(fileName)) return ScriptEnd::NotStarted;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  stopRequested_ = false;
  ResetRun();
  host_.VariablesReset();

  for (;;) {
    if (nextPos_ >= file_.LineCount()) {
      host_.ShowMessage(text::EndOfFile());
      host_.ShowLineNumber(0);
      FinishEnded();
      return ScriptEnd::EndOfFile;
    }
    linePos_ = nextPos_++;
    lineAsRead_ = file_.Line(linePos_);
    host_.ShowLineNumber(++lineNumber_);
    host_.ProcessMessages();

    const ScriptLineInfo info = ClassifyLine(lineAsRead_);
    Flow flow = Flow::Next;
    switch (info.kind) {
      case LineKind::Empty:
      case LineKind::Comment:
        break;
      case LineKind::ShownComment:
        if (!host_.NoOutput()) host_.AddMonitorLine(text::CommentLine(Q(info.line.substr(1))));
        break;
      case LineKind::Statement:
        flow = HandleStatement(info);
        break;
      case LineKind::Raw:
        if (!SendCommandLine(info.line)) {
          flow = Flow::End;
        } else {
          host_.ProcessMessages();
          if (!stopRequested_ && !host_.NoRepaint()) host_.Repaint();
        }
        break;
    }
    if (flow == Flow::End) {
      FinishEnded();
      return ScriptEnd::Ended;
    }
    if (flow == Flow::Abandon) return ScriptEnd::Abandoned;
    if (stopRequested_) {
      FinishEnded();
      return ScriptEnd::Stopped;
    }
  }
}

void ScriptInterpreter::FinishEnded() {
  if (!host_.NoRepaint()) host_.Repaint();
}

ScriptInterpreter::Flow ScriptInterpreter::EndWith(const QString& message) {
  if (!message.isEmpty()) host_.ShowMessage(message);
  return Flow::End;
}

ScriptInterpreter::Flow ScriptInterpreter::Abandon(const QString& message) {
  host_.ShowMessage(message);
  std::string_view line = lineAsRead_;
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  host_.AddMonitorLine(Q(line));
  return Flow::Abandon;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleStatement(const ScriptLineInfo& info) {
  const Keyword kw = info.keyword;
  switch (kw) {
    case Keyword::DeclareBeg:
      if (afterDeclareEnd_) return EndWith(text::DeclarationMisplaced());
      if (declState_ != 0) return EndWith(text::DeclareBegAgain());
      prefix_ = std::string(info.rest);
      declState_ = 1;
      return Flow::Next;
    case Keyword::New: {
      if (afterDeclareEnd_) return EndWith(text::DeclarationMisplaced());
      if (declState_ != 1 && declState_ != 2) return EndWith(text::NewOutsideSection());
      if (static_cast<int>(variables_.size()) >= kMaxVariables) return EndWith(text::TooManyVariables(FileLine()));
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

int ScriptInterpreter::FindVariable(std::string_view name) const {
  for (std::size_t i = 0; i < variables_.size(); ++i)
    if (variables_[i].Name == name) return static_cast<int>(i);
  return -1;
}

std::string ScriptInterpreter::ReplyFieldText(int n) const {
  const qzlink::TReply* reply = host_.LastReply();
  // A reply that did not arrive whole and sound carries no fields to read.
  if (!reply || reply->Has(qzlink::StatusTimeout | qzlink::StatusBadChecksum)) return {};
  return std::string(reply->Field(n));
}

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
  host_.AddMonitorLine(text::SetSpeedLine(port, Q(speedText)));
  if (!opened) {
    host_.AddMonitorLine(text::PortReopenFailed());
    host_.DisconnectSerial();
    return EndWith(text::PortReopenFailed());
  }
  host_.AddMonitorLine(text::PortReopened());
  for (std::size_t i = 0; i < kSpeeds.size(); ++i)
    if (kSpeeds[i] == *speed) host_.SelectSpeedIndex(static_cast<int>(i));
  return Flow::Next;
}

bool ScriptInterpreter::ConditionOperand(std::string_view text, bool decimalAllowed, int& kind,
                                         std::string& literal) const {
  literal = std::string(text);
  if (const int v = FindVariable(text); v >= 0) kind = v;
  else if (IsNumb(text)) kind = -1;
  else if (decimalAllowed && IsNumbX(text)) kind = -2;
  else return false;
  return true;
}

bool ScriptInterpreter::EvaluateIf(IfBlock& block, bool& result) {
  auto value = [&](int kind, const std::string& literal) -> std::optional<double> {
    if (kind == -1) {
      const auto v = ScriptToInt(literal);
      return v ? std::optional<double>(*v) : std::nullopt;
    }
    if (kind == -2) return ScriptToFloat(literal);
    return ScriptToFloat(variables_[static_cast<std::size_t>(kind)].Value);
  };
  const auto left = value(block.LeftKind, block.LeftText);
  const auto right = value(block.RightKind, block.RightText);
  if (!left || !right) return false;
  result = Compare(block.Operator, *left, *right);
  return true;
}

bool ScriptInterpreter::EvaluateWhile(WhileBlock& block, bool& result) {
  auto value = [&](int kind, const std::string& literal) {
    return ScriptToInt(kind < 0 ? literal : variables_[static_cast<std::size_t>(kind)].Value);
  };
  const auto left = value(block.LeftKind, block.LeftText);
  const auto right = value(block.RightKind, block.RightText);
  if (!left || !right) return false;
  result = Compare(block.Operator, static_cast<int64_t>(*left), static_cast<int64_t>(*right));
  return true;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleIf(const ScriptLineInfo& info) {
  int index = ifAt_[static_cast<std::size_t>(linePos_)];
  if (index < 0) {
    if (static_cast<int>(ifBlocks_.size()) >= kMaxBlocks) return EndWith(text::TooManyIfs(FileLine()));
    if (ifTop_ + 1 >= kMaxNesting) return EndWith(text::IfTooDeep(FileLine()));
    const Condition c = ParseCondition(info.rest);
    if (c.op == OpNone) return Abandon(text::IfNoOperator());
    IfBlock block;
    if (!ConditionOperand(c.left, true, block.LeftKind, block.LeftText) ||
        !ConditionOperand(c.right, true, block.RightKind, block.RightText))
      return Abandon(text::VariableError());
    block.IfPos = linePos_;
    block.Operator = c.op;
    block.Fresh = true;
    index = OpenBlock(std::move(block), ifBlocks_, ifStack_, ifTop_, ifAt_, linePos_);
  } else {
    IfBlock& block = ifBlocks_[static_cast<std::size_t>(index)];
    if (block.ThenPos == -1 || block.ElsePos == -1) block.Fresh = false;
    ifTop_ = block.Depth;
    ifStack_[static_cast<std::size_t>(ifTop_)] = index;
  }

  IfBlock& block = ifBlocks_[static_cast<std::size_t>(index)];
  bool result = false;
  if (!EvaluateIf(block, result)) return EndWith(text::NotANumber(FileLine()));
  block.Result = result;
  if (result) {
    if (block.ThenSeen && block.ThenPos >= 0) {
      nextPos_ = block.ThenPos;
      block.InBranch = true;
    }
  } else if (block.ElseSeen && block.ElsePos >= 0) {
    nextPos_ = block.ElsePos;
    block.InBranch = true;
  } else {
    nextPos_ = SkipIfBranch(linePos_ + 1, true);
  }
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleThenElse(Keyword keyword) {
  if (ifTop_ < 0) return EndWith(text::NoOpenIf(Q(KeywordText(keyword)), FileLine()));
  IfBlock& block = ifBlocks_[static_cast<std::size_t>(ifStack_[static_cast<std::size_t>(ifTop_)])];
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

ScriptInterpreter::Flow ScriptInterpreter::HandleEndIf() {
  if (ifTop_ < 0) return EndWith(text::NoOpenIf(Q(KeywordText(Keyword::EndIf)), FileLine()));
  IfBlock& block = ifBlocks_[static_cast<std::size_t>(ifStack_[static_cast<std::size_t>(ifTop_)])];
  if (block.EndIfPos < 0) block.EndIfPos = linePos_;
  block.InBranch = false;
  --ifTop_;
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleWhile(const ScriptLineInfo& info) {
  int index = whileAt_[static_cast<std::size_t>(linePos_)];
  if (index < 0) {
    if (static_cast<int>(whileBlocks_.size()) >= kMaxBlocks) return EndWith(text::TooManyWhiles(FileLine()));
    if (whileTop_ + 1 >= kMaxNesting) return EndWith(text::WhileTooDeep(FileLine()));
    const Condition c = ParseCondition(info.rest);
    if (c.op == OpNone) return Abandon(text::WhileNoOperator());
    WhileBlock block;
    if (!ConditionOperand(c.left, false, block.LeftKind, block.LeftText) ||
        !ConditionOperand(c.right, false, block.RightKind, block.RightText))
      return Abandon(text::VariableError());
    block.WhilePos = linePos_;
    block.Operator = c.op;
    index = OpenBlock(std::move(block), whileBlocks_, whileStack_, whileTop_, whileAt_, linePos_);
  } else if (whileBlocks_[static_cast<std::size_t>(index)].LoopState == 3) {
    // A finished loop entered again (inside an outer loop) takes its place again.
    if (whileTop_ + 1 >= kMaxNesting) return EndWith(text::WhileTooDeep(FileLine()));
    whileStack_[static_cast<std::size_t>(++whileTop_)] = index;
    whileBlocks_[static_cast<std::size_t>(index)].Depth = whileTop_;
  }

  WhileBlock& block = whileBlocks_[static_cast<std::size_t>(index)];
  bool result = false;
  if (!EvaluateWhile(block, result)) return EndWith(text::NotANumber(FileLine()));
  block.Result = result;
  if (!result) nextPos_ = block.EndWhilePos >= 0 ? block.EndWhilePos : SkipLoopBody(linePos_ + 1);
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleEndWhile() {
  if (whileTop_ < 0) return EndWith(text::NoOpenWhile(FileLine()));
  WhileBlock& block = whileBlocks_[static_cast<std::size_t>(whileStack_[static_cast<std::size_t>(whileTop_)])];
  if (block.EndWhilePos < 0) block.EndWhilePos = linePos_;
  if (block.Result) {
    nextPos_ = block.WhilePos;
    block.LoopState = 1;
  } else {
    block.LoopState = 3;
    --whileTop_;
  }
  return Flow::Next;
}

int ScriptInterpreter::SkipIfBranch(int from, bool stopAtElse) {
  const int n = file_.LineCount();
  if (from >= n) return n;
  std::vector<int>& cache = stopAtElse ? skipToElse_ : skipToEndIf_;
  int& known = cache[static_cast<std::size_t>(from)];
  if (known != -2) return known;
  int depth = 0;
  int i = from;
  for (; i < n; ++i) {
    const ScriptLineInfo info = ClassifyLine(file_.Line(i));
    if (info.kind != LineKind::Statement) continue;
    if (info.keyword == Keyword::If) {
      ++depth;
    } else if (info.keyword == Keyword::EndIf) {
      if (depth == 0) break;
      --depth;
    } else if (info.keyword == Keyword::Else && depth == 0 && stopAtElse) {
      break;
    }
  }
  known = i;
  return i;
}

int ScriptInterpreter::SkipLoopBody(int from) {
  const int n = file_.LineCount();
  if (from >= n) return n;
  int& known = skipToEndWhile_[static_cast<std::size_t>(from)];
  if (known != -2) return known;
  int depth = 0;
  int i = from;
  for (; i < n; ++i) {
    const ScriptLineInfo info = ClassifyLine(file_.Line(i));
    if (info.kind != LineKind::Statement) continue;
    if (info.keyword == Keyword::While) {
      ++depth;
    } else if (info.keyword == Keyword::EndWhile) {
      if (depth == 0) break;
      --depth;
    }
  }
  known = i;
  return i;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleRunCommand(const ScriptLineInfo& info) {
  const std::vector<std::string_view> items = ParseCall(info.rest);
  const auto code = ScriptToInt(items.empty() ? std::string_view() : items.front());
  if (!code) return EndWith(text::NotANumber(FileLine()));
  if (items.size() - 1 > static_cast<std::size_t>(kMaxParameters)) return EndWith(text::TooManyParameters(FileLine()));
  if (*code < 1 || *code > 0xFF) return EndWith(text::WrongCommandCode(FileLine()));
  std::string data;
  for (std::size_t i = 1; i < items.size(); ++i) {
    const std::string_view p = items[i];
    if (const int v = FindVariable(p); v >= 0) {
      const std::string& value = variables_[static_cast<std::size_t>(v)].Value;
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
  if (data.size() > qzlink::kMaxRequestData) return EndWith(text::DataTooLong(FileLine()));
  const qzlink::TReply* reply = host_.SendCommand(*code, data);
  if (!CheckReply(reply)) return Flow::End;
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandleOper(const ScriptLineInfo& info) {
  const std::vector<std::string_view> items = ParseCall(info.rest, 4);
  struct Operand {
    std::string value;
    bool text = false;
  };
  auto operand = [&](std::string_view t, Operand& out) {
    if (const int v = FindVariable(t); v >= 0) {
      const std::string& value = variables_[static_cast<std::size_t>(v)].Value;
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
  if (items.size() < 3 || !IsNumb(items[2])) return Abandon(text::OperationError());
  if (items[2].empty()) return EndWith(text::NotANumber(FileLine()));
  // Digits beyond any operation number mean "above 18".
  int operation = kLastOperation + 1;
  if (items[2].size() <= 3) operation = *ScriptToInt(items[2]);
  if (operation <= kLastOperation && (a.text || b.text) && !OperationAllowsText(operation))
    return Abandon(text::OperationError());
  const int result = items.size() < 4 ? -1 : FindVariable(items[3]);
  if (result < 0) return Abandon(text::ResultError());

  OperInput in;
  in.a = a.value;
  in.b = b.value;
  in.reply = host_.LastReply();
  if (in.reply && in.reply->Has(qzlink::StatusTimeout | qzlink::StatusBadChecksum)) in.reply = nullptr;
  if (operation == 11) in.now = host_.Now();
  const OperOutcome out = ComputeOperation(operation, in);
  switch (out.kind) {
    case OperOutcome::Stored:
      variables_[static_cast<std::size_t>(result)].Value = out.value;
      return Flow::Next;
    case OperOutcome::Kept:
      return Flow::Next;
    case OperOutcome::NotANumber:
      return EndWith(text::NotANumber(FileLine()));
    case OperOutcome::DivisionByZero:
      return EndWith(text::DivisionByZero(FileLine()));
  }
  return Flow::Next;
}

ScriptInterpreter::Flow ScriptInterpreter::HandlePrint(const ScriptLineInfo& info) {
  const std::string_view arg = info.rest;
  const int n = ReplyFieldNumber(arg);
  if (n == kBadField) return EndWith(text::NotANumber(FileLine()));
  if (n >= 0) {
    if (n >= static_cast<int>(qzlink::kMaxFields)) return EndWith(text::FieldOutOfRange(FileLine()));
    host_.AddMonitorLine(Q(";" + std::string(arg) + "=" + ReplyFieldText(n)));
  }
  for (const ScriptVariable& v : variables_)
    if (v.Name == arg) host_.AddMonitorLine(Q(";" + v.Name + "=" + v.Value));
  return Flow::Next;
}

}  // namespace console

// The interpreter's command lines, and its Continue and Step modes.
#include "console/script_interpreter.h"

#include "console/script_messages.h"
#include "console/script_support.h"
#include "console/script_values.h"
#include "link/frame.h"
#include "link/link.h"
#include "link/log_mask.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace console {

namespace text = script_text;
using script_detail::Bounded;
using script_detail::BusyScope;
using script_detail::HexDigit;
using script_detail::Q;
using script_detail::UpToZero;

// A missing reply counts as a timeout, and is tested first because the status can only be asked of
// a reply that exists. False means the message has been shown, so the caller just ends.
bool ScriptInterpreter::CheckReply(const qzlink::TReply* reply) {
  if (!reply || reply->Has(qzlink::StatusTimeout)) {
    host_.ShowMessage(text::CommandTimeout());
    return false;
  }
  if (reply->Has(qzlink::StatusBadChecksum)) {
    host_.ShowMessage(text::BadChecksum());
    return false;
  }
  return true;
}

// Works on a copy of the sent frame, in which the request text starts at byte 4, after the frame's
// head. Both frames are masked before a line reaches the monitor.
void ScriptInterpreter::LogExchange(const qzlink::TReply& reply) {
  std::string sent = reply.SentFrame;
  const std::string& request = reply.Request;
  if (sent.size() >= 4 + request.size() && sent.compare(4, request.size(), request) == 0)
    sent.replace(4, request.size(), qzlink::MaskRequestData(reply.Command, request));
  const std::string received = qzlink::MaskReplyBytes(reply);
  host_.AddMonitorLine(QString::fromLatin1("PC: ") + Q(UpToZero(Bounded(sent, 1))));
  host_.AddMonitorLine(QString::fromLatin1("FP: ") + Q(UpToZero(Bounded(received, 1))));
}

void ScriptInterpreter::ShowReplyFields(const qzlink::TReply& reply) {
  QString status;
  for (uint8_t b : reply.StatusBytes) status += platform::FormatQ("%02X ", b);
  host_.ShowResult(Q(Bounded(reply.ReceivedFrame, 4, 4)), status);
}

// A line is two code digits followed directly by the data text. "71abcdef;x;" is shown as "71",
// "abcdef" and "x;", and sends code 7 * 16 + 1 = 113 with "abcdef;x;". The fields are shown before
// the checks, so a refused line can be seen beside its message. False follows a message; true
// means a result code of 0000 or a heeded stop.
bool ScriptInterpreter::SendCommandLine(std::string_view line, bool heedStop) {
  host_.ShowCommandLine(Q(Bounded(line, 0, 2)), Q(Bounded(line, 2, 6)), Q(Bounded(line, 9)));
  host_.ProcessMessages();
  // Tested after the messages are processed, so a stop requested meanwhile still holds the line
  // back. The number steps back over the unsent line: 8 becomes 7, and Continue from 7 takes
  // position 7, the eighth line, again.
  if (heedStop && stopRequested_) {
    // Not sent, and not failed either: the caller ends on the request.
    host_.ShowLineNumber(--lineNumber_);
    return true;
  }
  if (line.size() < 9) {
    host_.ShowMessage(text::ShortCommandLine(FileLine()));
    return false;
  }
  const int high = HexDigit(line[0]);
  const int low = HexDigit(line[1]);
  if (high < 0 || low < 0 || high * 16 + low == 0) {
    host_.ShowMessage(text::WrongCommandCode(FileLine()));
    return false;
  }
  const std::string_view request = line.substr(2);
  if (request.size() > qzlink::kMaxRequestData) {
    host_.ShowMessage(text::DataTooLong(FileLine()));
    return false;
  }
  const qzlink::TReply* reply = host_.SendCommand(high * 16 + low, request);
  if (!CheckReply(reply)) return false;
  if (Bounded(reply->ReceivedFrame, 4, 4) == "0000") {
    // NoOutput silences successful commands only; a failed one shows its result code and status
    // below in either case.
    if (!host_.NoOutput()) {
      LogExchange(*reply);
      ShowReplyFields(*reply);
    }
    return true;
  }
  ShowReplyFields(*reply);
  host_.ShowMessage(text::CommandFailed());
  return false;
}

// An empty result comes after the message was shown, so the caller has nothing more to report.
std::optional<int> ScriptInterpreter::LineNumberFrom(const QString& lineText) {
  const auto n = ScriptToInt(TrimBlanks(platform::ToCp1251(lineText)));
  if (!n) host_.ShowMessage(text::BadLineNumber());
  return n;
}

// The number names the last line done. Lines are numbered from 1 but positions from 0, so fromLine
// 5 starts at position 5, the sixth line; zero or a negative number starts at the first.
ScriptEnd ScriptInterpreter::Continue(const QString& fileName, int fromLine) {
  if (busy_) return ScriptEnd::Busy;
  BusyScope busy(busy_);
  if (!Start(fileName)) return ScriptEnd::NotStarted;
  // Clears a request left from before, which would otherwise end this run at its first line.
  stopRequested_ = false;
  lineNumber_ = fromLine;
  nextPos_ = fromLine > 0 ? fromLine : 0;
  ScriptEnd end = ScriptEnd::Ended;
  for (;;) {
    if (nextPos_ >= file_.LineCount()) {
      host_.ShowMessage(text::EndOfFile());
      host_.ShowLineNumber(0);
      end = ScriptEnd::EndOfFile;
      break;
    }
    // The position moves on before the line is handled, so each `continue` below goes to the next
    // line.
    linePos_ = nextPos_++;
    lineAsRead_ = file_.Line(linePos_);
    if (!CountLine()) break;
    host_.ProcessMessages();
    if (stopRequested_) return StopBeforeLine();
    if (lineAsRead_.front() == ';') continue;
    if (lineAsRead_.front() == '+') {
      if (!host_.NoOutput()) host_.AddMonitorLine(text::CommentLine(Q(lineAsRead_.substr(1))));
      continue;
    }
    const std::string_view line = CutTrailingControls(lineAsRead_);
    if (line.empty()) continue;
    // A stop heeded inside also returns true and leaves stopRequested_ set, so the test below ends
    // the run as Stopped.
    if (!SendCommandLine(line, true)) break;
    host_.ProcessMessages();
    if (stopRequested_) {
      end = ScriptEnd::Stopped;
      break;
    }
    if (!host_.NoRepaint()) host_.Repaint();
  }
  return FinishEnded(end);
}

// Handles one line and returns. A line starting with '+' or ';' uses up the step, while a line
// with nothing to send does not.
ScriptEnd ScriptInterpreter::Step(const QString& fileName, int fromLine) {
  if (busy_) return ScriptEnd::Busy;
  BusyScope busy(busy_);
  if (!Start(fileName)) return ScriptEnd::NotStarted;
  lineNumber_ = fromLine;
  // The line after the one the number names (none dropped for a negative number).
  for (int index = fromLine > 0 ? fromLine : 0;; ++index) {
    // Runs once for every position tried, passed-over lines included, and here before the
    // end-of-file test, unlike in Continue.
    if (!CountLine()) return ScriptEnd::Ended;
    host_.ProcessMessages();
    if (index >= file_.LineCount()) {
      host_.ShowMessage(text::EndOfFile());
      host_.ShowLineNumber(0);
      return ScriptEnd::EndOfFile;
    }
    linePos_ = index;
    lineAsRead_ = file_.Line(index);
    if (lineAsRead_.front() == '+') {
      if (!host_.NoOutput()) host_.AddMonitorLine(text::CommentLine(Q(lineAsRead_.substr(1))));
      return ScriptEnd::Done;
    }
    if (lineAsRead_.front() == ';') return ScriptEnd::Done;
    const std::string_view line = CutTrailingControls(lineAsRead_);
    if (lineAsRead_.size() < 2 || line.empty()) continue;  // passed over: one line further
    // A stop request is not heeded, as Step does not clear stopRequested_ and an old one would
    // keep the line from being sent.
    if (!SendCommandLine(line, false)) return ScriptEnd::Ended;
    host_.ProcessMessages();
    if (!host_.NoRepaint()) host_.Repaint();
    return ScriptEnd::Done;
  }
}

}  // namespace console

// Script files: reading the file once into memory, splitting it into lines, classifying
// a line and taking the statements apart. No widgets; all texts are Windows-1251 bytes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

// A line as read takes at most this many bytes, its line end included.
inline constexpr std::size_t kScriptLineRoom = 299;

// The whole script in memory, cut into the lines a 300-byte line buffer reads. Line ends
// (CR LF, LF or a lone CR) are kept as one "\n" at the end of the line they close.
class ScriptFile {
 public:
  enum class LoadResult { Ok, NotFound, Unreadable };

  // A regular file is read whole without blocking; a folder is not found, and anything
  // else that is not a regular file (a FIFO, a device) is unreadable.
  LoadResult Load(const QString& fileName);
  // Why the last Load found the file unreadable (the system's reason).
  const QString& LoadError() const { return loadError_; }
  // The file's bytes: Windows-1251, or UTF-8 as the text-file rules take it.
  void SetBytes(std::string_view bytes);

  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Line `index` (0-based) as read, "\n" included when it fit.
  std::string_view Line(int index) const {
    const Span& s = lines_[static_cast<std::size_t>(index)];
    return std::string_view(content_).substr(s.offset, s.length);
  }

 private:
  struct Span {
    std::size_t offset;
    std::size_t length;
  };
  std::string content_;
  std::vector<Span> lines_;
  QString loadError_;
};

enum class Keyword {
  None, DeclareBeg, New, DeclareEnd, Delay, SetSpeed, Set, While, EndWhile,
  If, Then, Else, EndIf, RunCommand, Oper, Print
};

enum class LineKind {
  Empty,          // nothing left once trailing control bytes are cut
  Statement,      // "%" and a keyword
  Comment,        // ";"
  ShownComment,   // "+"
  Raw,            // a command line (also a "%" line with no keyword)
};

struct ScriptLineInfo {
  LineKind kind = LineKind::Empty;
  Keyword keyword = Keyword::None;
  std::string_view line;  // trimmed at both ends
  std::string_view rest;  // statement: the text after the keyword, trimmed
};

// Every byte below 20h at the end cut off.
std::string_view CutTrailingControls(std::string_view text);
// Bytes up to 20h cut off at both ends.
std::string_view TrimBlanks(std::string_view text);
// Classifies a line as read.
ScriptLineInfo ClassifyLine(std::string_view asRead);
// The keyword's text, as written in a script.
std::string_view KeywordText(Keyword keyword);

// Operand recognisers.
bool IsNumb(std::string_view text);    // digits only (the empty text passes)
bool IsNumbX(std::string_view text);   // digits, "." (or "," when there is no "."), digits
bool IsStr(std::string_view text);     // "..." (at least the two quotes)
std::string_view Unquote(std::string_view quoted);

// "%Ret" N: kNotField when the text is no reply field; kBadField when the digits after
// "%Ret" are missing or do not convert.
inline constexpr int kNotField = -1;
inline constexpr int kBadField = -2;
int ReplyFieldNumber(std::string_view text);

// Condition operators, coded as the blocks keep them.
enum ConditionOperator { OpNone = -1, OpLess = 0, OpLessEqual = 1, OpEqual = 2, OpGreater = 3, OpGreaterEqual = 4 };

struct Condition {
  int op = OpNone;
  std::string_view left;
  std::string_view right;
};
// The condition of a While or If: the text after the keyword without its first and last
// character, split at the first operator of the search order "<=", "==", ">=", "<", ">".
Condition ParseCondition(std::string_view rest);

// "Set": the target name and the value. Error when the statement holds no "=" or two.
struct SetParts {
  bool ok = false;
  std::string_view name;
  std::string_view value;
};
SetParts ParseSet(std::string_view line);

// "Delay" and "SetSpeed": the number text at its fixed column, trimmed.
std::string_view DelayText(std::string_view line);
std::string_view SpeedText(std::string_view line);

// "RunCommand(code, p1, ...)" and "Oper(a, b, op, result)": the trimmed texts after the
// first "(", split at the commas (at most maxItems - 1 of them, 0 for all); the last item
// ends at the first ")" after its comma (or at the end of the text). No "(": no items.
std::vector<std::string_view> ParseCall(std::string_view rest, std::size_t maxItems = 0);

}  // namespace console

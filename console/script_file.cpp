/*
 * Turns a script file's bytes into lines and takes single lines apart, without running anything.
 * Load reads the bytes and hands them to SetBytes, which brings them to one encoding and one line
 * end and records where each line starts and how long it is. ClassifyLine then finds a line's
 * kind, and the parsers after it split statements into operands. The parsers return views into the
 * text they were given, so their results last no longer than that text.
 */
#include "console/script_file.h"

#include <QFileInfo>
#include <array>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace console {

// A failed load returns before SetBytes, so the lines of a script loaded earlier stay in place.
ScriptFile::LoadResult ScriptFile::Load(const QString& fileName) {
  const QFileInfo info(fileName);
  if (!info.exists() || info.isDir()) return LoadResult::NotFound;
  loadError_.clear();
  QByteArray bytes;
  if (const platform::FileResult read = platform::ReadWholeFile(fileName, &bytes); !read) {
    loadError_ = read.reason;
    return LoadResult::Unreadable;
  }
  SetBytes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  return LoadResult::Ok;
}

void ScriptFile::SetBytes(std::string_view bytes) {
  // raw borrows the caller's bytes, while text is a copy, so nothing kept in the object depends on
  // the buffer that Load drops.
  const QByteArray raw = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  std::string text = platform::IsUtf8Text(raw) ? platform::ToCp1251(platform::DecodeText(raw)) : std::string(bytes);

  // Line ends become one "\n" each.
  content_.clear();
  content_.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      content_.push_back('\n');
      // The LF of a CR LF pair is stepped over, or each such line would be followed by an empty
      // one.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      content_.push_back(text[i]);
    }
  }

  // A line buffer takes at most kScriptLineRoom bytes; a longer line goes on as the next.
  lines_.clear();
  std::size_t pos = 0;
  while (pos < content_.size()) {
    std::size_t end = pos;
    // With 299 bytes of room, 298 characters and their "\n" make one line; 299 characters fill it,
    // and the "\n" becomes a line of its own that classifies as Empty.
    while (end < content_.size() && end - pos < kScriptLineRoom) {
      if (content_[end++] == '\n') break;
    }
    lines_.push_back({pos, end - pos});
    pos = end;
  }
}

// The cast matters: Cyrillic bytes lie above 7Fh and, where char is signed, would count as
// negative and be cut as controls.
std::string_view CutTrailingControls(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x20) text.remove_suffix(1);
  return text;
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  return text;
}

namespace {

struct KeywordEntry {
  Keyword keyword;
  std::string_view text;
};

// The order in which keywords are tried: the first prefix that matches decides.
constexpr std::array<KeywordEntry, 15> kKeywords{{
    {Keyword::DeclareBeg, "DeclareBeg"}, {Keyword::New, "New"},
    {Keyword::DeclareEnd, "DeclareEnd"}, {Keyword::Delay, "Delay"},
    {Keyword::SetSpeed, "SetSpeed"},     {Keyword::Set, "Set"},
    {Keyword::While, "While"},           {Keyword::EndWhile, "EndWhile"},
    {Keyword::If, "If"},                 {Keyword::Then, "Then"},
    {Keyword::Else, "Else"},             {Keyword::EndIf, "EndIf"},
    {Keyword::RunCommand, "RunCommand"}, {Keyword::Oper, "Oper"},
    {Keyword::Print, "Print"},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string_view KeywordText(Keyword keyword) {
  for (const KeywordEntry& e : kKeywords)
    if (e.keyword == keyword) return e.text;
  return {};
}

ScriptLineInfo ClassifyLine(std::string_view asRead) {
  ScriptLineInfo info;
  const std::string_view cut = CutTrailingControls(asRead);
  if (cut.empty()) return info;
  info.line = TrimBlanks(cut);
  if (info.line.empty()) return info;
  const char marker = info.line.front();
  const std::string_view statement = info.line.substr(1);
  if (marker == '%') {
    for (const KeywordEntry& e : kKeywords) {
      // A bare prefix test in table order: "%SetSpeed 9600" also starts with "Set", so SetSpeed
      // has to be tried first. No separator is asked for, so "%Printx" is Print with the rest "x".
      if (statement.starts_with(e.text)) {
        info.kind = LineKind::Statement;
        info.keyword = e.keyword;
        info.rest = TrimBlanks(statement.substr(e.text.size()));
        return info;
      }
    }
    info.kind = LineKind::Raw;
  } else if (marker == ';') {
    info.kind = LineKind::Comment;
  } else if (marker == '+') {
    info.kind = LineKind::ShownComment;
  } else {
    info.kind = LineKind::Raw;
  }
  return info;
}

bool IsNumb(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Once there is a ".", a "," no longer separates: "1,5" passes, but "1,2.5" fails because "1,2" is
// not all digits. Either side may be empty, as in ".5".
bool IsNumbX(std::string_view text) {
  std::size_t sep = text.find('.');
  if (sep == std::string_view::npos) sep = text.find(',');
  if (sep == std::string_view::npos) return false;
  return IsNumb(text.substr(0, sep)) && IsNumb(text.substr(sep + 1));
}

bool IsStr(std::string_view text) { return text.size() >= 2 && text.front() == '"' && text.back() == '"'; }

// For texts that passed IsStr: below two characters size() - 2 wraps around.
std::string_view Unquote(std::string_view quoted) { return quoted.substr(1, quoted.size() - 2); }

int ReplyFieldNumber(std::string_view text) {
  text = TrimBlanks(text);
  if (!text.starts_with("%Ret")) return kNotField;
  const std::string_view digits = text.substr(4);
  if (!IsNumb(digits)) return kNotField;
  if (digits.empty()) return kBadField;
  long long n = 0;
  for (char c : digits) {
    n = n * 10 + (c - '0');
    // Tested after each digit, so n stays far inside long long however many digits follow.
    if (n > 0x7FFFFFFF) return kBadField;
  }
  return static_cast<int>(n);
}

Condition ParseCondition(std::string_view rest) {
  Condition c;
  const std::string_view text = rest.size() >= 2 ? rest.substr(1, rest.size() - 2) : std::string_view();
  struct OperatorText {
    std::string_view text;
    int op;
  };
  static constexpr std::array<OperatorText, 5> kOrder{{
      {"<=", OpLessEqual}, {"==", OpEqual}, {">=", OpGreaterEqual}, {"<", OpLess}, {">", OpGreater}}};
  // The two-character operators come before "<" and ">", because "(a <= 5)" would otherwise split
  // at "<" and leave "= 5" as the right operand.
  for (const OperatorText& o : kOrder) {
    const std::size_t at = text.find(o.text);
    if (at == std::string_view::npos) continue;
    c.op = o.op;
    c.left = TrimBlanks(text.substr(0, at));
    c.right = TrimBlanks(text.substr(at + o.text.size()));
    return c;
  }
  return c;
}

SetParts ParseSet(std::string_view line) {
  SetParts parts;
  const std::string_view statement = line.substr(1);
  const std::size_t eq = statement.find('=');
  // A "=" inside a quoted value counts as a second one too.
  if (eq == std::string_view::npos || statement.find('=', eq + 1) != std::string_view::npos) return parts;
  parts.ok = true;
  // The name starts at the statement text's fifth character ("Set" and one separator).
  parts.name = eq > 4 ? TrimBlanks(statement.substr(4, eq - 4)) : std::string_view();
  parts.value = TrimBlanks(statement.substr(eq + 1));
  return parts;
}

std::string_view DelayText(std::string_view line) {
  // Seven is the length of "%Delay" and one separator, so "%Delay 500" gives "500".
  return line.size() > 7 ? TrimBlanks(line.substr(7)) : std::string_view();
}

std::string_view SpeedText(std::string_view line) {
  return line.size() > 10 ? TrimBlanks(line.substr(10)) : std::string_view();
}

std::vector<std::string_view> ParseCall(std::string_view rest, std::size_t maxItems) {
  std::vector<std::string_view> items;
  const std::size_t open = rest.find('(');
  if (open == std::string_view::npos) return items;
  std::string_view text = rest.substr(open + 1);
  // With maxItems 4 the loop stops after three items, and further commas stay in the fourth.
  // Quotes are not looked at, so a comma inside a quoted text splits it as well.
  while (maxItems == 0 || items.size() + 1 < maxItems) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) break;
    items.push_back(TrimBlanks(text.substr(0, comma)));
    text.remove_prefix(comma + 1);
  }
  const std::size_t close = text.find(')');
  items.push_back(TrimBlanks(close == std::string_view::npos ? text : text.substr(0, close)));
  return items;
}

}  // namespace console

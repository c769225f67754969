#include "platform/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QVector>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/textfile.h"

namespace platform {
namespace {

// One line of the file: its bytes without the line end, and the line end as found.
struct RawLine {
  QByteArray body;
  QByteArray eol;
};

// The file as lines, kept byte for byte, with its text decoded per line.
struct Profile {
  QVector<RawLine> lines;
  QStringList text;
  bool utf8 = false;
};

QVector<RawLine> SplitRaw(const QByteArray& bytes) {
  QVector<RawLine> lines;
  qsizetype start = 0;
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i < n; ++i) {
    const char c = bytes.at(i);
    if (c != '\r' && c != '\n') continue;
    qsizetype end = i + 1;
    if (c == '\r' && end < n && bytes.at(end) == '\n') ++end;
    lines.append({bytes.mid(start, i - start), bytes.mid(i, end - i)});
    start = end;
    i = end - 1;
  }
  if (start < n) lines.append({bytes.mid(start), QByteArray()});
  return lines;
}

QString DecodeLine(const QByteArray& body, bool utf8) {
  if (utf8) return QString::fromUtf8(body);
  return FromCp1251(std::string_view(body.constData(), static_cast<size_t>(body.size())));
}

QByteArray EncodeLine(const QString& text, bool utf8) {
  if (utf8) return text.toUtf8();
  const std::string bytes = ToCp1251(text);
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

Profile ParseProfile(const QByteArray& bytes) {
  Profile p;
  p.utf8 = IsUtf8Text(bytes);
  p.lines = SplitRaw(bytes);
  for (int i = 0; i < p.lines.size(); ++i) {
    QByteArray body = p.lines[i].body;
    if (i == 0 && body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
    p.text.append(DecodeLine(body, p.utf8));
  }
  return p;
}

// nullopt when the file does not exist or cannot be read (reason then says why).
std::optional<QByteArray> ReadBytes(const QString& file, FileResult* reason = nullptr) {
  QByteArray bytes;
  FileResult read = ReadWholeFile(file, &bytes);
  if (reason != nullptr) *reason = read;
  if (!read) return std::nullopt;
  return bytes;
}

ProfileWriteReport& WriteReport() {
  static ProfileWriteReport report;
  return report;
}

// Said on standard error and to the installed report.
void Say(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  if (WriteReport()) WriteReport()(message);
}

// A key that could not be written; `shown`: the file as the message names it;
// `earlier`: a file was there before the write; `left`: what the file holds.
struct FailedWrite {
  QString file;
  QString shown;
  QString reason;
  QString key;
  bool earlier = false;
  Left left = Left::Earlier;
};

// One thing to report: a notice, or a failed write.
struct Pending {
  enum class Kind { Notice, FailedWrite };
  Kind kind = Kind::Notice;
  QString notice;
  FailedWrite write;

  bool IsWrite() const { return kind == Kind::FailedWrite; }
};

// What the open scopes gathered, and the files a write replaced meanwhile.
struct Gathered {
  int depth = 0;
  QVector<Pending> items;
  QStringList changed;
};

Gathered& Gathering() {
  static Gathered gathered;
  return gathered;
}

bool SameGroup(const FailedWrite& a, const FailedWrite& b) {
  return a.file == b.file && a.reason == b.reason && a.left == b.left;
}

// The failed writes of one file with one reason, with every key they missed.
QString FailedWritesText(const QVector<Pending>& items, int first, const QStringList& changed) {
  const FailedWrite& head = items[first].write;
  QStringList keys;
  for (int i = first; i < items.size(); ++i)
    if (items[i].IsWrite() && SameGroup(items[i].write, head) && !keys.contains(items[i].write.key))
      keys.append(items[i].write.key);
  QString text = QStringLiteral("Не удалось записать файл %1: %2.\n").arg(head.shown, head.reason);
  text += keys.size() == 1 ? QStringLiteral("Значение %1 не сохранено").arg(keys.first())
                           : QStringLiteral("Значения %1 не сохранены").arg(keys.join(QStringLiteral(", ")));
  // Only a file that was there and that no write of the action replaced stayed as it was.
  if (head.left != Left::Earlier || (head.earlier && !changed.contains(head.file)))
    text += QStringLiteral(", ") + LeftClause(head.left);
  return text + u'.';
}

// The gathered items as one message, in the order they came; a file's failed writes
// with one reason go together where the first of them came.
QString Message(const QVector<Pending>& items, const QStringList& changed) {
  QStringList parts;
  for (int i = 0; i < items.size(); ++i) {
    if (!items[i].IsWrite()) {
      parts.append(items[i].notice);
      continue;
    }
    bool said = false;
    for (int j = 0; j < i && !said; ++j) said = items[j].IsWrite() && SameGroup(items[j].write, items[i].write);
    if (!said) parts.append(FailedWritesText(items, i, changed));
  }
  return parts.join(QStringLiteral("\n\n"));
}

// Reported at once, or with the open scope's message.
void Report(const Pending& item) {
  Gathered& g = Gathering();
  if (g.depth > 0) {
    g.items.append(item);
    return;
  }
  Say(Message({item}, {}));
}

void NoteChanged(const QString& file) {
  Gathered& g = Gathering();
  if (g.depth > 0 && !g.changed.contains(file)) g.changed.append(file);
}

QString TrimBlanks(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t')) --e;
  return s.mid(b, e - b).toString();
}

// The section a line opens, or nullopt when it opens none.
std::optional<QString> SectionOf(const QString& line) {
  const QString t = TrimBlanks(line);
  if (!t.startsWith(u'[')) return std::nullopt;
  qsizetype close = t.indexOf(u']');
  if (close < 0) close = t.size();
  return TrimBlanks(QStringView(t).mid(1, close - 1));
}

// A key line's key and raw value; nullopt for blank, comment and other lines.
std::optional<std::pair<QString, QString>> EntryOf(const QString& line) {
  const QString t = TrimBlanks(line);
  if (t.isEmpty() || t.startsWith(u';')) return std::nullopt;
  const qsizetype eq = t.indexOf(u'=');
  if (eq < 0) return std::nullopt;
  return std::make_pair(TrimBlanks(QStringView(t).left(eq)), TrimBlanks(QStringView(t).mid(eq + 1)));
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Where a key stands: its line, or -1; and the line after which a new key of the
// section would go (-1 when the section is missing).
struct Place {
  int keyLine = -1;
  int sectionEnd = -1;
};

Place Locate(const Profile& p, const QString& section, const QString& key) {
  Place place;
  bool inSection = false;
  for (int i = 0; i < p.text.size(); ++i) {
    if (const auto name = SectionOf(p.text[i])) {
      inSection = SameName(*name, section);
      if (inSection && place.sectionEnd < 0) place.sectionEnd = i;
      continue;
    }
    const auto entry = inSection ? EntryOf(p.text[i]) : std::nullopt;
    if (entry && SameName(entry->first, key)) {
      place.keyLine = i;
      return place;
    }
  }
  // A new key goes after the last non-blank line of the first such section.
  if (place.sectionEnd < 0) return place;
  for (int j = place.sectionEnd + 1; j < p.text.size() && !SectionOf(p.text[j]); ++j)
    if (!TrimBlanks(p.text[j]).isEmpty()) place.sectionEnd = j;
  return place;
}

bool HasLineBreak(const QString& s) { return s.contains(u'\r') || s.contains(u'\n'); }

// Names and values that would change the file's structure are refused.
bool Writable(const QString& section, const QString& key, const QString& value) {
  if (section.isEmpty() || key.isEmpty()) return false;
  if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) return false;
  if (section.contains(u']') || key.contains(u'=')) return false;
  return !key.startsWith(u'[') && !key.startsWith(u';');
}

QByteArray Join(const QVector<RawLine>& lines) {
  QByteArray out;
  for (const RawLine& l : lines) out += l.body + l.eol;
  return out;
}

// The file's lines with the key set; the lines around it are left as they were.
QVector<RawLine> WithKey(const Profile& p, const QString& section, const QString& key,
                         const QString& value) {
  QVector<RawLine> lines = p.lines;
  const Place place = Locate(p, section, key);
  const QByteArray entry = EncodeLine(key + u'=' + value, p.utf8);
  if (place.keyLine >= 0) {
    QByteArray& body = lines[place.keyLine].body;
    const bool bom = place.keyLine == 0 && body.startsWith("\xEF\xBB\xBF");
    body = bom ? QByteArray("\xEF\xBB\xBF") + entry : entry;
    return lines;
  }
  // Only a line that gets a successor needs a line end of its own.
  const int before = place.sectionEnd >= 0 ? place.sectionEnd : static_cast<int>(lines.size()) - 1;
  if (before >= 0 && lines[before].eol.isEmpty()) lines[before].eol = "\r\n";
  if (place.sectionEnd >= 0) {
    lines.insert(place.sectionEnd + 1, {entry, "\r\n"});
    return lines;
  }
  lines.append({EncodeLine(u'[' + section + u']', p.utf8), "\r\n"});
  lines.append({entry, "\r\n"});
  return lines;
}

// The key's value as read (blanks and enclosing double quotes removed); nullopt when the
// section or key is missing.
std::optional<QString> ValueIn(const Profile& p, const QString& section, const QString& key) {
  const Place place = Locate(p, section, key);
  if (place.keyLine < 0) return std::nullopt;
  QString value = EntryOf(p.text[place.keyLine])->second;
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) value = value.mid(1, value.size() - 2);
  return value;
}

// The value a file gives for a key after a write: the empty value for a key it does not
// hold or a file that is not there; nothing for a file that cannot be read.
std::optional<QString> GivenValue(const QString& file, const QString& section, const QString& key) {
  const auto bytes = ReadBytes(file);
  if (!bytes) {
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 && errno == ENOENT) return QString();
    return std::nullopt;
  }
  return ValueIn(ParseProfile(*bytes), TrimBlanks(section), TrimBlanks(key)).value_or(QString());
}

}  // namespace

std::optional<QString> ReadProfileValue(const QString& file, const QString& section, const QString& key) {
  const auto bytes = ReadBytes(file);
  if (!bytes) return std::nullopt;
  return ValueIn(ParseProfile(*bytes), TrimBlanks(section), TrimBlanks(key));
}

QString CutToRoom(const QString& text, int room) {
  if (room <= 1) return QString();
  qsizetype i = 0;
  for (int chars = 0; i < text.size() && chars < room - 1; ++chars)
    i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
  return text.left(i);
}

QString ReadProfileString(const QString& file, const QString& section, const QString& key,
                          const QString& def, int room) {
  return CutToRoom(ReadProfileValue(file, section, key).value_or(def), room);
}

int ReadProfileInt(const QString& file, const QString& section, const QString& key, int def) {
  const auto value = ReadProfileValue(file, section, key);
  if (!value) return def;
  qsizetype i = 0;
  const qsizetype n = value->size();
  while (i < n && (value->at(i) == u' ' || value->at(i) == u'\t')) ++i;
  bool negative = false;
  if (i < n && (value->at(i) == u'+' || value->at(i) == u'-')) negative = value->at(i++) == u'-';
  long long acc = 0;
  int digits = 0;
  for (; i < n && value->at(i) >= u'0' && value->at(i) <= u'9'; ++i, ++digits)
    acc = std::min<long long>(acc * 10 + (value->at(i).unicode() - u'0'), 1LL + INT_MAX);
  if (digits == 0) return def;
  if (negative) return acc > INT_MAX ? INT_MIN : static_cast<int>(-acc);
  return acc > INT_MAX ? INT_MAX : static_cast<int>(acc);
}

FileResult WriteProfileStringQuietly(const QString& file, const QString& section, const QString& key,
                                     const QString& value, SavedFile* saved) {
  const QFileInfo info(file);
  // Before a replacement names the file, its links are followed here, and only when asked.
  const auto say = [&](const FileResult& result) {
    if (saved != nullptr) *saved = {FileBehind(file), info.isFile()};
    return result;
  };
  const QString s = TrimBlanks(section), k = TrimBlanks(key);
  if (!Writable(s, k, value)) return say(FileResult::Failed(QStringLiteral("недопустимое имя или значение")));
  QByteArray bytes;
  if (info.exists()) {  // a link to nothing: its file is made as a new one
    FileResult read;
    const auto old = ReadBytes(file, &read);
    if (!old) return say(read);  // never replace a file that could not be read
    bytes = *old;
  }
  const Profile profile = ParseProfile(bytes);
  // The file says so already: nothing to write.
  if (ValueIn(profile, s, k) == value) return say({});
  SavedFile replaced;
  const FileResult written = ReplaceFile(file, Join(WithKey(profile, s, k, value)), kNewFileMode, &replaced);
  if (written) NoteChanged(file);
  if (saved != nullptr) *saved = {replaced.file, info.isFile()};
  return written;
}

void ReportProfileWriteFailure(const QString& file, const QString& section, const QString& key,
                               const FileResult& failure, const SavedFile& saved) {
  Report({Pending::Kind::FailedWrite,
          QString(),
          {file, FileForMessage(file, saved.file), failure.reason,
           QStringLiteral("[%1] %2").arg(TrimBlanks(section), TrimBlanks(key)), saved.hadEarlier, failure.left}});
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key,
                        const QString& value) {
  SavedFile saved;
  const FileResult written = WriteProfileStringQuietly(file, section, key, value, &saved);
  if (written) return true;
  // Nothing is lost where the file, not partly written, still gives the value.
  if (written.left != Left::Unknown && GivenValue(file, section, key) == value) return true;
  ReportProfileWriteFailure(file, section, key, written, saved);
  return false;
}

bool CreateProfile(const QString& file) {
  FileReplacement created(file);
  FileResult made = created.Open();
  if (made) made = created.CommitNew();
  if (made) NoteChanged(file);
  if (made) ReportProfileNotice(created.Notice());
  if (!made && !FileExists(file)) {
    // Said at once, before what an open scope holds: nothing is written into a file not made.
    Say(QStringLiteral("Не удалось создать файл %1: %2.").arg(file, made.reason));
    return false;
  }
  return true;
}

void SetProfileWriteReport(ProfileWriteReport report) { WriteReport() = std::move(report); }

ProfileReportScope::ProfileReportScope() { ++Gathering().depth; }

ProfileReportScope::~ProfileReportScope() {
  Gathered& g = Gathering();
  if (--g.depth > 0) return;
  // Taken first: the report may run an event loop in which another action writes.
  const QVector<Pending> items = std::exchange(g.items, {});
  const QStringList changed = std::exchange(g.changed, {});
  if (!items.isEmpty()) Say(Message(items, changed));
}

void ReportProfileNotice(const QString& text) {
  if (!text.isEmpty()) Report({Pending::Kind::Notice, text, {}});
}

bool FileExists(const QString& file) { return QFileInfo(file).isFile(); }

}  // namespace platform

#include "link/protocol_log.h"

#include <QFile>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "platform/cp1251.h"
#include "platform/files.h"
#include "platform/format.h"

namespace qzlink {

namespace {

constexpr const char* kLineEnd = "\r\n";

LogTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string Stamp(const LogTime& t) {
  return platform::FormatC("%2d-%02d-%4d %2d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute,
                           t.second);
}

// Built on each use: the session-end line may be written while the program's statics
// are being torn down.
std::string Words(bool start) {
  return platform::Utf8ToCp1251(start ? ";Начало сеанса   " : ";Конец Сеанса   ");
}

std::string CurrentDirectory() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string(".") : dir.string();
}

}  // namespace

ProtocolLog::ProtocolLog() : time_(LocalNow) {}

// Called at each connection that logs: a failed write is said again once in it.
void ProtocolLog::SetFileName(std::string_view name) {
  if (fileName_ != name) refusalShown_ = false;
  writeFailureShown_ = false;
  fileName_ = std::string(name);
}

void ProtocolLog::SetTimeSource(TimeSource source) { time_ = source ? std::move(source) : TimeSource(LocalNow); }

std::string ProtocolLog::SessionStartLine(const LogTime& t) { return Words(true) + Stamp(t) + " " + kLineEnd; }

std::string ProtocolLog::SessionEndLine(const LogTime& t) { return Words(false) + Stamp(t) + " " + kLineEnd; }

std::string ProtocolLog::CommentLine(const LogTime& t, std::string_view head) {
  std::string line = ";";
  line += Stamp(t);
  line += "  ";
  line += head;
  line += kLineEnd;
  return line;
}

// The log is appended to its owner's regular file only, opened anew for every write
// (created readable by its owner only; a file found wider is narrowed when it is the
// user's own). A log that cannot be opened or written is skipped and the exchange goes
// on; the user is told once.
QString ProtocolLog::Write(std::string_view head, std::string_view body, bool noComments) {
  if (fileName_.empty()) return {};
  if (path_.empty()) path_ = CurrentDirectory() + "/" + fileName_;
  int fd = -1;
  const QString path = QFile::decodeName(QByteArray::fromStdString(path_));
  if (const platform::FileResult opened = platform::OpenForAppend(path, 0600, &fd); !opened) {
    if (refusalShown_) return {};
    refusalShown_ = true;
    return QStringLiteral("Файл протокола %1 не ведётся: %2.").arg(path, opened.reason);
  }
  LogTime t = time_();
  std::string text;
  if (head.empty()) {
    text = SessionStartLine(t);
  } else if (body.empty()) {
    text = SessionEndLine(t);
  } else {
    if (!noComments) text = CommentLine(t, head);
    text.append(body).append(kLineEnd);
  }
  const platform::FileResult written = platform::WriteAll(fd, text);
  ::close(fd);
  if (written || writeFailureShown_) return {};
  writeFailureShown_ = true;
  return QStringLiteral("Запись в файл протокола %1 не удалась: %2.").arg(path, written.reason);
}

}  // namespace qzlink

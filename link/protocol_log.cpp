#include "link/protocol_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/cp1251.h"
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

// Opens the log for appending, created for its owner only; a file found with wider
// rights is narrowed to 0600 first, and one that cannot be narrowed is not written.
int OpenPrivate(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (S_ISREG(st.st_mode) && (st.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a failed write is not reported; the exchange goes on
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string CurrentDirectory() {
  std::error_code error;
  std::filesystem::path dir = std::filesystem::current_path(error);
  return error ? std::string(".") : dir.string();
}

}  // namespace

ProtocolLog::ProtocolLog() : time_(LocalNow) {}

void ProtocolLog::SetFileName(std::string_view name) { fileName_ = std::string(name); }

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

void ProtocolLog::Write(std::string_view head, std::string_view body, bool noComments) {
  if (fileName_.empty()) return;
  if (path_.empty()) path_ = CurrentDirectory() + "/" + fileName_;
  int fd = OpenPrivate(path_);
  if (fd < 0) return;  // the log cannot be written; the exchange goes on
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
  WriteAll(fd, text);
  ::close(fd);
}

}  // namespace qzlink

// The protocol log: a text file, appended per write, with session lines for the serial
// port and a comment line and a body line per entry. Bytes are written as held
// (Windows-1251 text, raw reply bytes); lines end with CR LF. The file is created
// readable and writable by its owner only; a symbolic link, FIFO, device or folder
// under its name is never written. A write that fails is said once per connection.
#pragma once

#include "link/link.h"

#include <QString>
#include <functional>
#include <string>
#include <string_view>

namespace qzlink {

// Local date and time of a write.
struct LogTime {
  int day = 1, month = 1, year = 1970, hour = 0, minute = 0, second = 0;
};

class ProtocolLog {
 public:
  using TimeSource = std::function<LogTime()>;

  ProtocolLog();

  // Names the log file (relative to the working directory of the first write) and
  // turns the log on. The path, once fixed by the first write, never changes.
  void SetFileName(std::string_view name);
  const std::string& FileName() const { return fileName_; }
  bool IsOn() const { return !fileName_.empty(); }
  // The file's path; empty until the first write.
  const std::string& Path() const { return path_; }

  // Where the time of each write comes from (the local clock unless a test sets one).
  void SetTimeSource(TimeSource source);

  // Empty head: session start. Head without body: session end. Both: the comment line
  // with the head (left out when noComments) and the body line. Returns a message for the
  // user the first time the file cannot be opened under this name, and the first time in
  // a connection (from one SetFileName to the next) that a write to it fails, naming the
  // file and the reason; else nothing.
  QString Write(std::string_view head, std::string_view body, bool noComments);

  // The lines as written, line end included.
  static std::string SessionStartLine(const LogTime& t);
  static std::string SessionEndLine(const LogTime& t);
  static std::string CommentLine(const LogTime& t, std::string_view head);

 private:
  std::string fileName_;
  std::string path_;
  TimeSource time_;
  bool refusalShown_ = false;
  bool writeFailureShown_ = false;
};

}  // namespace qzlink

// The one way the program writes a file in place of another, and the one way it opens a
// file for reading or appending.
//
// A replacement goes to a temporary file in the target's folder; every write is checked,
// the file is synced and then renamed over the target, which keeps its mode. Until then
// the target is untouched, and a replacement that fails leaves no temporary file behind.
//
// Files read or appended must be regular files: they are opened without blocking, and a
// FIFO, device, directory or socket is refused before anything could wait on it. Where the
// program itself creates or narrows a file (appending) a symbolic link is refused as well.
#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace platform {

// The outcome of a file operation: the system's reason when it failed, empty when it worked.
struct FileResult {
  QString reason;

  bool ok() const { return reason.isEmpty(); }
  explicit operator bool() const { return ok(); }

  // A failure with this reason (never empty), or with the system's reason for an errno value.
  static FileResult Failed(const QString& why);
  static FileResult FromErrno(int error);
};

// The system's reason for an errno value, in Russian for the usual file faults.
QString SystemReason(int error);

// The mode a new file gets before the user's umask: 0666.
inline constexpr mode_t kNewFileMode = 0666;

// A file written in place of `target`. Nothing reaches the target before Commit; a
// replacement neither committed nor kept is removed when it goes.
class FileReplacement {
 public:
  // newFileMode: the mode when no target exists yet (the umask applies); an existing
  // target's mode is kept.
  explicit FileReplacement(const QString& target, mode_t newFileMode = kNewFileMode);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file beside the target. Refused when the target exists and is
  // not a regular file (a symbolic link included).
  FileResult Open();
  // Appends bytes; any write that fails fails the replacement.
  FileResult Write(std::string_view bytes);
  // Syncs the bytes and renames them over the target.
  FileResult Commit();
  // Syncs the bytes and gives them the target's name only when no file has it yet (a
  // file made once and never replaced); fails with the system's "exists" otherwise.
  FileResult CommitNew();
  // Syncs the bytes written so far and renames them to `path` instead (what a stopped
  // transfer read); the target stays as it was.
  FileResult KeepAs(const QString& path);
  // Removes the temporary file; the target stays as it was.
  void Discard();

  const QString& Target() const { return target_; }
  // The bytes written so far.
  qint64 Written() const { return written_; }

 private:
  FileResult Finish(const QByteArray& destination, bool replace);

  QString target_;
  mode_t newFileMode_;
  QByteArray temp_;
  int fd_ = -1;
  bool failed_ = false;
  qint64 written_ = 0;
};

// Writes `bytes` as the whole of `path`, or leaves the earlier file as it was.
FileResult ReplaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode = kNewFileMode);

// How a file opened for reading treats a symbolic link under its name.
enum class Links { Follow, Refuse };

// A regular file opened for reading without blocking. Closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  FileResult Open(const QString& path, Links links = Links::Follow);
  // Up to n bytes from where the last read ended; fewer only at the end of the file.
  FileResult Read(qint64 n, std::string* bytes);
  // The rest of the file.
  FileResult ReadAll(QByteArray* bytes);
  // A file open to others beyond `mode` is narrowed to it when the user owns it, and
  // refused otherwise; *narrowed says whether it was.
  FileResult NarrowTo(mode_t mode, bool* narrowed);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The whole of a regular file.
FileResult ReadWholeFile(const QString& path, QByteArray* bytes, Links links = Links::Follow);

// Opens a file for appending: a regular file only, never through a symbolic link, created
// with `mode` when missing; one found open to others is narrowed to `mode` when the user
// owns it and refused otherwise. *fd is the descriptor (the caller closes it), or -1.
FileResult OpenForAppend(const QString& path, mode_t mode, int* fd);

// Writes all the bytes to a descriptor, going on after interruptions; *written (when
// given) grows by each byte that went, also when a later write fails.
FileResult WriteAll(int fd, std::string_view bytes, qint64* written = nullptr);

}  // namespace platform

// The one way the program writes a file in place of another, and the one way it opens a
// file for reading or appending.
//
// A replacement goes to a temporary file in the target's folder; every write is checked,
// the file is synced and then renamed over the target, which keeps its mode, owner and
// group. Until then the target is untouched, and a replacement that fails leaves no
// temporary file behind. A target the user may not write is refused, when the
// replacement opens and again when it commits. A target that is a symbolic link is saved
// through it (the file the link finally names is replaced and the link stays) where the
// system would follow the link, never through one another user put in a shared sticky
// folder; a caller that refuses links (files the program makes for itself) refuses them
// all. A whole-file save whose rename would lose something (a second name, an owner or
// group the user may not give, a folder that takes no file of the user's) writes into
// the file itself instead, after reserving room for the new bytes.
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

// How a file treats a symbolic link under its name.
enum class Links { Follow, Refuse };

// A file written in place of `target`. Nothing reaches the target before Commit; a
// replacement neither committed nor kept is removed when it goes.
class FileReplacement {
 public:
  // newFileMode: the mode when no target exists yet (the umask applies); an existing
  // target's mode, owner and group are kept. links: Follow writes the file a symbolic
  // link under the name finally names (a dangling link creates it); Refuse refuses a link.
  explicit FileReplacement(const QString& target, mode_t newFileMode = kNewFileMode, Links links = Links::Follow);
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Creates the temporary file beside the file to be replaced. Refused when that file
  // exists and is not a regular file, when the user may not write it, when its owner and
  // group cannot be kept, and when its folder takes no new file (the reason names the
  // folder).
  FileResult Open();
  // Appends bytes; any write that fails fails the replacement.
  FileResult Write(std::string_view bytes);
  // Syncs the bytes and renames them over the target, which must still be one the user
  // may write; it keeps the mode, owner and group it has then. When this fails the bytes
  // stay for KeepAs until the replacement goes.
  FileResult Commit();
  // Syncs the bytes and gives them the target's name only when no file has it yet (a
  // file made once and never replaced); fails with the system's "exists" otherwise, and
  // the bytes go.
  FileResult CommitNew();
  // Syncs the bytes written so far and gives them the first name of `path`, `path`.1,
  // `path`.2, ... that no file has yet (what a stopped transfer read; nothing is ever
  // replaced). *kept is the name used: where no such name can be given, the temporary
  // file's own. The target stays as it was.
  FileResult KeepAs(const QString& path, QString* kept);
  // Removes the temporary file; the target stays as it was.
  void Discard();

  const QString& Target() const { return target_; }
  // The file the bytes go to: the target, or the file its links name (a clean path).
  // Known after Open.
  QString File() const;
  // Whether that file existed when the replacement was opened.
  bool HadEarlier() const { return hadEarlier_; }
  // Whether a rename over that file keeps it whole: it has no second name. Known after Open.
  bool RenameKeepsEverything() const { return oneName_; }
  // Whether the user may write into that file itself: it is there, a regular file the
  // user may write. Known after Open, also when it failed for want of a temporary file
  // or of the owner.
  bool MayWriteInPlace() const { return writable_; }
  // What a commit or KeepAs that worked left to say (a temporary name that could not be
  // removed); empty mostly.
  const QString& Notice() const { return notice_; }
  // The bytes written so far.
  qint64 Written() const { return written_; }

 private:
  FileResult Seal();
  FileResult Recheck();
  FileResult Publish(bool replace);
  void NoteLeftover(int error);

  QString target_;
  mode_t newFileMode_;
  Links links_;
  QByteArray file_;
  bool hadEarlier_ = false;
  bool writable_ = false;
  bool oneName_ = true;
  QString notice_;
  QByteArray temp_;
  int fd_ = -1;
  bool failed_ = false;
  qint64 written_ = 0;
};

// Writes `bytes` as the whole of `path`, or leaves the earlier file as it was: through a
// replacement, or into the file itself where a rename would lose something of it.
// *hadEarlier (when given): whether a file stood there (see FileReplacement::HadEarlier).
FileResult ReplaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode = kNewFileMode,
                       bool* hadEarlier = nullptr);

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

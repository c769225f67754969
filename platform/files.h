// The one way the program writes a file in place of another, and the one way it opens a
// file for reading or appending.
//
// A replacement goes to a temporary file in the target's folder; every write is checked,
// and the file is synced. Where a rename keeps everything the target is (one name, an
// owner and group the user may give) it is renamed over the target, which keeps its mode,
// owner and group; otherwise its bytes are copied into the target itself in blocks, as an
// editor writes a file, and the temporary file goes once the copy is done. Until then the
// target is untouched. A write into a file reserves room for the bytes first where the
// file system can, keeps aside only the earlier bytes it overwrites, and cuts the file to
// its new length only once the new bytes are synced. A failure before that cut puts those
// earlier bytes back; once a cut has shortened the file its tail is gone, and a failure
// then says the file may be partly written. A failure gives back the room the reservation
// took past the file's end, and a file none of whose bytes changed keeps its
// modification time.
// A target the user may not write is refused, when the replacement opens and again when
// it commits. A target that is a symbolic link is saved through it (the file the link
// finally names gets the bytes and the link stays); the link at the end of the path is
// followed only where the system would follow it (never one another user put in a shared
// sticky folder), while links used as folders are left to the system's own rule. A
// caller that refuses links (files the program makes for itself) refuses them all.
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

// What a failed save left in the file it was to change.
enum class Left {
  Earlier,   // not a byte of it changed
  Restored,  // it was written into, and its earlier bytes were put back
  Unknown,   // it was written into, and its earlier bytes could not be put back
};

// The outcome of a file operation: the system's reason when it failed, empty when it
// worked; for a failed save, what the file holds.
struct FileResult {
  QString reason;
  Left left = Left::Earlier;

  bool ok() const { return reason.isEmpty(); }
  explicit operator bool() const { return ok(); }

  // A failure with this reason (never empty), or with the system's reason for an errno value.
  static FileResult Failed(const QString& why, Left left = Left::Earlier);
  static FileResult FromErrno(int error, Left left = Left::Earlier);
};

// The system's reason for an errno value, in Russian for the usual file faults.
QString SystemReason(int error);

// The mode a new file gets before the user's umask: 0666.
inline constexpr mode_t kNewFileMode = 0666;

// How a file treats a symbolic link under its name.
enum class Links { Follow, Refuse };

// How a replacement's bytes take the file's place.
enum class Placement {
  None,      // not at all: the replacement is refused
  Rename,    // the temporary file is renamed over it (no file there yet, or a rename keeps
             // everything it is: one name, an owner and group the user may give)
  IntoFile,  // they are written into the file itself, which keeps its owner, group, mode
             // and second names
};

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
  // exists and is not a regular file, when the user may not write it, and when its folder
  // takes no new file (the reason names the folder).
  FileResult Open();
  // Appends bytes; any write that fails fails the replacement.
  FileResult Write(std::string_view bytes);
  // Syncs the bytes and puts them in the target's place, which must still be one the user
  // may write; how is decided again on the target as it is then (see Placing). When this
  // fails the bytes stay for KeepAs until the replacement goes, and the result says what
  // the target holds.
  FileResult Commit();
  // Syncs the bytes and gives them the target's name only when no file has it yet (a
  // file made once and never replaced); fails with the system's "exists" otherwise, and
  // the bytes go.
  FileResult CommitNew();
  // Syncs the bytes written so far and gives them the first name of `path`, `path`.1,
  // `path`.2, ... that no file has yet (what a stopped transfer read; nothing is ever
  // replaced). *kept is the name used: where no such name can be given, the temporary
  // file's own. The target stays as it was. The bytes are kept also when they cannot be
  // synced, which Notice then says.
  FileResult KeepAs(const QString& path, QString* kept);
  // Removes the temporary file; the target stays as it was.
  void Discard();

  const QString& Target() const { return target_; }
  // The file the bytes go to: the target, or the file its links name (a clean path).
  // Known after Open.
  QString File() const;
  // Whether that file existed when the replacement was opened.
  bool HadEarlier() const { return hadEarlier_; }
  // How the bytes take that file's place, as last decided: when the replacement opened
  // (IntoFile also when Open failed only for want of a temporary file), and again on the
  // file as it is when Commit puts them there.
  Placement Placing() const { return placing_; }
  // What a commit or KeepAs that worked left to say (a temporary name that could not be
  // removed, bytes kept that could not be synced); empty mostly.
  const QString& Notice() const { return notice_; }
  // The bytes written so far.
  qint64 Written() const { return written_; }

 private:
  FileResult Seal();
  FileResult Recheck();
  FileResult Publish(bool replace);
  FileResult CopyIntoFile();
  void NoteLeftover(int error);
  void AddNotice(const QString& text);

  QString target_;
  mode_t newFileMode_;
  Links links_;
  QByteArray file_;
  bool hadEarlier_ = false;
  Placement placing_ = Placement::None;
  QString notice_;
  QByteArray temp_;
  int fd_ = -1;
  bool failed_ = false;
  int syncError_ = 0;
  qint64 written_ = 0;
};

// What a whole-file save gives its message: the file the bytes were to go to (the path
// itself, or the clean path of the file its links name) and whether a file stood there.
struct SavedFile {
  QString file;
  bool hadEarlier = false;
};

// Writes `bytes` as the whole of `path`, or leaves the earlier file as it was (or, where
// the bytes went into the file itself, puts its earlier bytes back where it can; a failure
// says what the file holds): through a replacement, or, where a rename would lose
// something of the file or its folder takes no new file, straight from memory into the
// file itself (the temporary file then goes unused).
FileResult ReplaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode = kNewFileMode,
                       SavedFile* saved = nullptr);

// The file a save to `path` writes: the clean path of the file its symbolic links finally
// name, or `path` itself when it is no link (or its links are not followed).
QString FileBehind(const QString& path);

// A file as a message names it: the file the bytes were to go to, and after it the name
// the engineer gave when that is a link to it ("<file> (ссылка <given>)").
QString FileForMessage(const QString& given, const QString& file);

// What a failed save left in the file, as a clause ("файл оставлен без изменений",
// "прежнее содержимое файла восстановлено", "файл, возможно, записан частично"), naming
// the file when `file` is given; and the same as a sentence of its own.
QString LeftClause(Left left, const QString& file = QString());
QString LeftSentence(Left left, const QString& file = QString());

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

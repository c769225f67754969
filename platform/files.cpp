#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {
namespace {

// Why a file of this kind is not read, written or appended.
QString KindReason(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("это папка, а не файл");
  if (S_ISFIFO(mode)) return QStringLiteral("это канал (FIFO), а не обычный файл");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("это устройство, а не обычный файл");
  if (S_ISLNK(mode)) return QStringLiteral("это символическая ссылка, а не обычный файл");
  if (S_ISSOCK(mode)) return QStringLiteral("это сокет, а не обычный файл");
  return QStringLiteral("это не обычный файл");
}

// The folder part of a path ("." for a bare name) and the name in it.
std::pair<QByteArray, QByteArray> SplitPath(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return {QByteArray("."), path};
  return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// What stands under a name, not following a link: a failure for anything but a regular
// file; ok with *exists false when nothing does.
FileResult CheckRegularOrMissing(const QByteArray& path, bool* exists, struct stat* st) {
  *exists = false;
  if (::lstat(path.constData(), st) != 0) return errno == ENOENT ? FileResult{} : FileResult::FromErrno(errno);
  if (!S_ISREG(st->st_mode)) return FileResult::Failed(KindReason(st->st_mode));
  *exists = true;
  return {};
}

// What stands under a name, as CheckRegularOrMissing, and when it is there, refused as an
// open for writing would refuse it (a rename into the folder would not ask).
FileResult CheckWritableOrMissing(const QByteArray& path, bool* exists, struct stat* st) {
  if (FileResult checked = CheckRegularOrMissing(path, exists, st); !checked) return checked;
  if (*exists && ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) != 0) return FileResult::FromErrno(errno);
  return {};
}

// A folder written the way the system finds it: no ".", ".." or link in it; nothing
// when it cannot be found.
QByteArray RealFolder(const QByteArray& folder) {
  char real[PATH_MAX];
  return ::realpath(folder.constData(), real) == nullptr ? QByteArray() : QByteArray(real);
}

// A path with its folder written the way the system finds it. The path as it was when
// the folder cannot be found.
QByteArray CleanPath(const QByteArray& path) {
  const auto [folder, name] = SplitPath(path);
  const QByteArray clean = RealFolder(folder);
  if (clean.isEmpty()) return path;
  return clean.endsWith('/') ? clean + name : clean + '/' + name;
}

// The kernel's rule for links in shared folders: in a folder that is sticky and writable
// by others, only a link of the running user's or of the folder's owner's is followed.
FileResult MayFollow(const QByteArray& link, const struct stat& linkStat) {
  struct stat folder {};
  if (::stat(SplitPath(link).first.constData(), &folder) != 0) return FileResult::FromErrno(errno);
  const bool shared = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  if (!shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == folder.st_uid) return {};
  return FileResult::Failed(
      QStringLiteral("символическая ссылка %1 лежит в общей папке и принадлежит другому пользователю; "
                     "по такой ссылке файл не записывается")
          .arg(QFile::decodeName(CleanPath(link))));
}

// The file a chain of symbolic links finally names (the path itself when it is no link,
// or when nothing stands under it yet), with a clean path when a link was followed; a
// relative link counts from its own folder.
FileResult FollowLinks(const QByteArray& path, QByteArray* file) {
  constexpr int kMostLinks = 40;  // as the kernel follows
  QByteArray current = path;
  for (int hop = 0; hop <= kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(current.constData(), &st) != 0 && errno != ENOENT) return FileResult::FromErrno(errno);
    if (!S_ISLNK(st.st_mode)) {
      *file = hop == 0 ? current : CleanPath(current);
      return {};
    }
    if (FileResult allowed = MayFollow(current, st); !allowed) return allowed;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(current.constData(), target, sizeof target);
    if (n < 0) return FileResult::FromErrno(errno);
    if (n == static_cast<ssize_t>(sizeof target)) return FileResult::FromErrno(ENAMETOOLONG);
    const QByteArray next(target, static_cast<qsizetype>(n));
    if (next.startsWith('/')) {
      current = next;
    } else {
      QByteArray folder = SplitPath(current).first;
      if (!folder.endsWith('/')) folder += '/';
      current = folder + next;
    }
  }
  return FileResult::FromErrno(ELOOP);
}

// The temporary file takes the replaced file's owner and group, then its mode (a change
// of owner may clear the set-id bits). Where the user may not give them, *given is false
// and the temporary file stays the user's own, private one.
FileResult TakeOwnerAndMode(int fd, const struct stat& earlier, bool* given) {
  *given = true;
  struct stat own {};
  if (::fstat(fd, &own) != 0) return FileResult::FromErrno(errno);
  if ((own.st_uid != earlier.st_uid || own.st_gid != earlier.st_gid) &&
      ::fchown(fd, earlier.st_uid, earlier.st_gid) != 0) {
    if (errno != EPERM) return FileResult::FromErrno(errno);
    *given = false;
    return {};
  }
  if (::fchmod(fd, earlier.st_mode & 07777) != 0) return FileResult::FromErrno(errno);
  return {};
}

// Whether a rename over a file keeps everything it is: it has one name, and the
// temporary file could take its owner and group. Otherwise the bytes go into the file.
Placement PlacementFor(const struct stat& file, bool ownerGiven) {
  return file.st_nlink <= 1 && ownerGiven ? Placement::Rename : Placement::IntoFile;
}

// Gives a file a new name only when no file has it: the system's "exists" otherwise.
// Where the file system cannot rename without replacing, a hard link does it; *leftover
// is the error of removing the old name then (0 when it went).
int RenameNoReplace(const QByteArray& from, const QByteArray& to, int* leftover) {
  *leftover = 0;
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  if (::link(from.constData(), to.constData()) != 0) return errno;
  if (::unlink(from.constData()) != 0) *leftover = errno;
  return 0;
}

// The rename is made durable; a folder that cannot be synced changes nothing.
void SyncFolder(const QByteArray& path) {
  const int fd = ::open(SplitPath(path).first.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

QByteArray RandomSuffix() {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray suffix(6, 'x');
  for (char& c : suffix) c = kChars[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kChars) - 1)];
  return suffix;
}

// A descriptor that is a regular file; the descriptor is closed when it is not.
FileResult KeepIfRegular(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return FileResult::FromErrno(error);
  }
  if (S_ISREG(st.st_mode)) return {};
  ::close(fd);
  return FileResult::Failed(KindReason(st.st_mode));
}

// Narrows an open file to `mode` when it is open to others beyond it: only the user's own.
FileResult Narrow(int fd, mode_t mode, bool* narrowed) {
  *narrowed = false;
  struct stat st {};
  if (::fstat(fd, &st) != 0) return FileResult::FromErrno(errno);
  if ((st.st_mode & 07777 & ~mode) == 0) return {};
  if (st.st_uid != ::geteuid())
    return FileResult::Failed(QStringLiteral("файл другого пользователя открыт для других, и его нельзя закрыть от них"));
  if (::fchmod(fd, mode) != 0) return FileResult::FromErrno(errno);
  *narrowed = true;
  return {};
}

// Why no file can be made in a folder, naming the folder as the system finds it.
FileResult FolderRefuses(const QByteArray& folder, int error) {
  const QByteArray real = RealFolder(folder);
  const QString name = QFile::decodeName(real.isEmpty() ? folder : real);
  return FileResult::Failed(QStringLiteral("в папке %1 нельзя создать файл (%2)").arg(name, SystemReason(error)));
}

// The size of the blocks a file is read and copied in.
constexpr qint64 kBlock = 64 * 1024;

// Up to n bytes of a file from `at`, read by position in blocks; fewer only where the
// file ends first. *got: how many came, also when a later read fails.
FileResult ReadAt(int fd, char* into, off_t n, off_t at, off_t* got) {
  *got = 0;
  while (*got < n) {
    const size_t want = static_cast<size_t>(std::min<off_t>(n - *got, kBlock));
    const ssize_t r = ::pread(fd, into + *got, want, at + *got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return FileResult::FromErrno(errno);
    if (r == 0) break;
    *got += r;
  }
  return {};
}

// Up to n bytes from the file's start; fewer only where the file ends first.
FileResult ReadStart(int fd, off_t n, QByteArray* bytes) {
  bytes->resize(static_cast<qsizetype>(n));
  off_t got = 0;
  if (FileResult read = ReadAt(fd, bytes->data(), n, 0, &got); !read) {
    bytes->clear();
    return read;
  }
  bytes->resize(static_cast<qsizetype>(got));
  return {};
}

// Room for `length` bytes from the file's start, reserved without changing the file, so
// that a full disk fails before any byte changes. Where the file system cannot reserve
// room, the write goes on without it, as a plain write would.
FileResult Reserve(int fd, off_t length) {
  if (length <= 0) return {};
  int reserved = 0;
  do {
    reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
  } while (reserved != 0 && errno == EINTR);
  if (reserved == 0 || errno == EOPNOTSUPP) return {};
  return FileResult::FromErrno(errno);
}

// What a reservation took past the file's end is given back: a cut to the file's own
// length frees it on most file systems, a hole punched past that length on the others
// (punched also where the cut fails). A file none of whose bytes changed gets its
// modification time back (where the user may set it), which the reservation and the cut
// may have moved. reservedEnd: where the reservation was to end; 0 when none was made.
void GiveBackRoom(int fd, off_t reservedEnd, const struct stat& before, bool touched) {
  if (reservedEnd <= 0) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && reservedEnd > now.st_size) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, now.st_size);  // the hole is punched either way
    ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, now.st_size, reservedEnd - now.st_size);
  }
  if (touched) return;
  const timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
  ::futimens(fd, times);
}

// The new bytes of a write into a file: held in memory, or read in blocks from another
// open file (a transfer's temporary file, from its start).
struct NewBytes {
  std::string_view memory;
  int from = -1;
  off_t size = 0;

  static NewBytes InMemory(const QByteArray& bytes) {
    return {std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), -1, bytes.size()};
  }
  static NewBytes FromFile(int fd, off_t size) { return {{}, fd, size}; }
};

// The new bytes written from the file's start; *touched: whether the file may have changed.
FileResult WriteNew(int fd, const NewBytes& bytes, bool* touched) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return FileResult::FromErrno(errno);
  qint64 went = 0;
  FileResult put;
  if (bytes.from < 0) {
    put = WriteAll(fd, bytes.memory, &went);
  } else {
    std::string block(static_cast<size_t>(kBlock), '\0');
    for (off_t at = 0; put && at < bytes.size;) {
      const off_t want = std::min<off_t>(bytes.size - at, kBlock);
      off_t got = 0;
      put = ReadAt(bytes.from, block.data(), want, at, &got);
      if (put && got < want) put = FileResult::FromErrno(EIO);  // the source ended early
      if (put) put = WriteAll(fd, std::string_view(block.data(), static_cast<size_t>(got)), &went);
      at += got;
    }
  }
  *touched = went > 0 || put;
  return put;
}

// The earlier bytes put back: the overwritten ones written again, the file cut back to
// its earlier length, and synced.
bool PutBack(int fd, const QByteArray& overwritten, off_t earlierSize) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  if (!WriteAll(fd, std::string_view(overwritten.constData(), static_cast<size_t>(overwritten.size())))) return false;
  return ::ftruncate(fd, earlierSize) == 0 && ::fsync(fd) == 0;
}

// Writes the new bytes into the file itself, keeping everything it is (owner, group,
// mode, links, second names). Only the earlier bytes they overwrite are kept aside, and
// the file is cut to its new length only once the new bytes are synced: a failure before
// then puts those bytes back (the file's tail beyond them was never touched), and the
// result says whether that worked; after a cut that shortened the file it says the file
// may be partly written. Room is reserved first; a save that fails gives back what the
// reservation took past the file's end, and one that changed no byte the file's time. An
// earlier start that cannot be read refuses the save before any byte changes.
FileResult WriteInPlace(const QByteArray& file, const NewBytes& bytes) {
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  bool readable = true;
  int fd = ::open(file.constData(), O_RDWR | kFlags);
  if (fd < 0 && errno == EACCES) {  // written, but not read: its earlier bytes stay unknown
    readable = false;
    fd = ::open(file.constData(), O_WRONLY | kFlags);
  }
  if (fd < 0) return errno == ELOOP ? FileResult::Failed(KindReason(S_IFLNK)) : FileResult::FromErrno(errno);
  if (FileResult regular = KeepIfRegular(fd); !regular) return regular;
  struct stat before {};
  FileResult done = ::fstat(fd, &before) == 0 ? FileResult{} : FileResult::FromErrno(errno);
  QByteArray overwritten;
  if (done && readable) done = ReadStart(fd, std::min(bytes.size, before.st_size), &overwritten);
  off_t reservedEnd = 0;
  if (done) {
    reservedEnd = bytes.size;
    done = Reserve(fd, bytes.size);
  }
  bool touched = false;
  if (done) done = WriteNew(fd, bytes, &touched);
  if (done && ::fsync(fd) != 0) done = FileResult::FromErrno(errno);
  bool tailGone = false;
  if (done) {
    if (::ftruncate(fd, bytes.size) != 0) {
      done = FileResult::FromErrno(errno);
    } else {
      tailGone = bytes.size < before.st_size;
      if (::fsync(fd) != 0) done = FileResult::FromErrno(errno);
    }
  }
  if (!done) {
    if (touched) {
      done.left = readable && !tailGone && PutBack(fd, overwritten, before.st_size) ? Left::Restored : Left::Unknown;
    }
    GiveBackRoom(fd, reservedEnd, before, touched);
  }
  if (::close(fd) != 0 && done) return FileResult::FromErrno(errno, Left::Unknown);
  return done;
}

// Why a file's bytes may not be on the disk.
FileResult SyncFailed(int error) {
  return FileResult::Failed(QStringLiteral("не удалось синхронизировать файл с диском: %1").arg(SystemReason(error)));
}

}  // namespace

FileResult FileResult::Failed(const QString& why, Left left) {
  return FileResult{why.isEmpty() ? QStringLiteral("неизвестная ошибка") : why, left};
}

QString SystemReason(int error) {
  switch (error) {
    case ENOSPC: return QStringLiteral("на диске нет свободного места");
    case EDQUOT: return QStringLiteral("превышена дисковая квота");
    case EFBIG: return QStringLiteral("файл слишком велик (превышен предельный размер файла)");
    case EROFS: return QStringLiteral("файловая система доступна только для чтения");
    case EACCES: return QStringLiteral("нет прав доступа");
    case EPERM: return QStringLiteral("операция не разрешена");
    case ENOENT: return QStringLiteral("нет такого файла или папки");
    case ENOTDIR: return QStringLiteral("часть пути не является папкой");
    case EISDIR: return KindReason(S_IFDIR);
    case ELOOP: return QStringLiteral("слишком много символических ссылок");
    case ENAMETOOLONG: return QStringLiteral("слишком длинное имя файла");
    case EIO: return QStringLiteral("ошибка ввода-вывода");
    case EEXIST: return QStringLiteral("файл уже существует");
    case EBUSY:
    case ETXTBSY: return QStringLiteral("файл занят");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    default: break;
  }
  char buffer[256] = {};
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(text));
}

FileResult FileResult::FromErrno(int error, Left left) { return Failed(SystemReason(error), left); }

FileResult WriteAll(int fd, std::string_view bytes, qint64* written) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return FileResult::FromErrno(errno);
    if (n == 0) return FileResult::FromErrno(EIO);
    if (written != nullptr) *written += n;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

FileReplacement::FileReplacement(const QString& target, mode_t newFileMode, Links links)
    : target_(target), newFileMode_(newFileMode), links_(links) {}

FileReplacement::~FileReplacement() { Discard(); }

QString FileReplacement::File() const { return file_.isEmpty() ? target_ : QFile::decodeName(file_); }

FileResult FileReplacement::Open() {
  Discard();
  failed_ = false;
  syncError_ = 0;
  written_ = 0;
  hadEarlier_ = false;
  placing_ = Placement::None;
  notice_.clear();
  file_ = QFile::encodeName(target_);
  if (file_.isEmpty()) return FileResult::Failed(QStringLiteral("не задано имя файла"));
  if (links_ == Links::Follow) {
    if (FileResult followed = FollowLinks(QByteArray(file_), &file_); !followed) return followed;
  }
  struct stat earlier {};
  if (FileResult checked = CheckWritableOrMissing(file_, &hadEarlier_, &earlier); !checked) return checked;
  // A file the user may write can take the bytes itself, with or without a temporary file.
  if (hadEarlier_) placing_ = Placement::IntoFile;
  const auto [folder, name] = SplitPath(file_);
  // A private file until it has the earlier file's owner and mode; a new file takes the umask's.
  const mode_t createMode = hadEarlier_ ? 0600 : newFileMode_;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder + "/." + name.left(200) + "." + RandomSuffix();
    fd_ = ::open(temp_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    return FolderRefuses(folder, error);
  }
  if (!hadEarlier_) {
    placing_ = Placement::Rename;
    return {};
  }
  bool ownerGiven = true;
  if (FileResult taken = TakeOwnerAndMode(fd_, earlier, &ownerGiven); !taken) {
    Discard();
    placing_ = Placement::None;
    return taken;
  }
  placing_ = PlacementFor(earlier, ownerGiven);
  return {};
}

FileResult FileReplacement::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return FileResult::Failed(QStringLiteral("файл не открыт для записи"));
  FileResult result = WriteAll(fd_, bytes, &written_);
  failed_ = !result;
  return result;
}

FileResult FileReplacement::Commit() {
  if (failed_) {
    Discard();
    return FileResult::Failed(QStringLiteral("запись в файл не удалась"));
  }
  return Publish(true);
}

FileResult FileReplacement::CommitNew() {
  if (failed_) {
    Discard();
    return FileResult::Failed(QStringLiteral("запись в файл не удалась"));
  }
  const FileResult made = Publish(false);
  if (!made) Discard();
  return made;
}

FileResult FileReplacement::KeepAs(const QString& path, QString* kept) {
  kept->clear();
  if (temp_.isEmpty()) return FileResult::Failed(QStringLiteral("файл не открыт для записи"));
  // Kept also when they cannot be synced: they are all there is of them.
  const bool syncedHere = fd_ >= 0;
  const bool synced = Seal().ok();
  constexpr int kMostNames = 1000;
  const QByteArray base = QFile::encodeName(path);
  int error = EEXIST;
  for (int n = 0; n < kMostNames && error == EEXIST; ++n) {
    const QByteArray name = n == 0 ? base : base + "." + QByteArray::number(n);
    int leftover = 0;
    error = RenameNoReplace(temp_, name, &leftover);
    if (error == 0) {
      if (leftover != 0) NoteLeftover(leftover);
      temp_.clear();
      SyncFolder(name);
      *kept = QFile::decodeName(name);
      break;
    }
  }
  // No free name, or none this file system gives without replacing: the bytes stay in
  // the temporary file, under its own name.
  if (kept->isEmpty()) *kept = QFile::decodeName(CleanPath(std::exchange(temp_, QByteArray())));
  if (!synced && syncedHere) {
    AddNotice(QStringLiteral("Файл %1 не удалось синхронизировать с диском (%2): часть его байтов может быть "
                             "потеряна.")
                  .arg(*kept, SystemReason(syncError_)));
  }
  return {};
}

// The bytes reach the disk before they get any name of their own. Where they cannot, the
// temporary file stays for KeepAs, and every later seal says why.
FileResult FileReplacement::Seal() {
  if (temp_.isEmpty()) return FileResult::Failed(QStringLiteral("файл не открыт для записи"));
  if (fd_ >= 0) {
    int error = ::fsync(fd_) == 0 ? 0 : errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    syncError_ = error;
  }
  return syncError_ == 0 ? FileResult{} : SyncFailed(syncError_);
}

// The file as it is now, when the bytes are to take its place: still one the user may
// write, and how they take it decided on its owner, group, mode and names as they are
// now (they may have changed during a long transfer).
FileResult FileReplacement::Recheck() {
  placing_ = Placement::None;
  if (fd_ < 0) {  // sealed already: bytes that could not be synced are only kept
    const FileResult sealed = Seal();
    return sealed ? FileResult::Failed(QStringLiteral("файл не открыт для записи")) : sealed;
  }
  bool exists = false;
  struct stat now {};
  if (FileResult checked = CheckWritableOrMissing(file_, &exists, &now); !checked) return checked;
  bool ownerGiven = true;
  if (exists) {
    if (FileResult taken = TakeOwnerAndMode(fd_, now, &ownerGiven); !taken) return taken;
  }
  placing_ = exists ? PlacementFor(now, ownerGiven) : Placement::Rename;
  return {};
}

// Renamed over the file (or copied into it, where a rename would lose something of it),
// or given its name only when no file has it yet. When that fails the bytes stay for
// KeepAs until the replacement goes.
FileResult FileReplacement::Publish(bool replace) {
  if (replace) {
    if (FileResult current = Recheck(); !current) return current;
    if (placing_ == Placement::IntoFile) return CopyIntoFile();
  }
  if (FileResult sealed = Seal(); !sealed) return sealed;
  int error = 0;
  int leftover = 0;
  if (replace) {
    if (::rename(temp_.constData(), file_.constData()) != 0) error = errno;
  } else {
    error = RenameNoReplace(temp_, file_, &leftover);
  }
  if (error != 0) return FileResult::FromErrno(error);
  if (leftover != 0) NoteLeftover(leftover);
  temp_.clear();
  SyncFolder(file_);
  return {};
}

// The bytes, safe on the disk in the temporary file, are copied into the file itself in
// blocks; the temporary file goes only once the copy is done.
FileResult FileReplacement::CopyIntoFile() {
  // Read through a descriptor of its own: the seal closes the temporary file's.
  const int source = ::dup(fd_);
  if (source < 0) return FileResult::FromErrno(errno);
  FileResult copied = Seal();
  if (copied) copied = WriteInPlace(file_, NewBytes::FromFile(source, static_cast<off_t>(written_)));
  ::close(source);
  if (!copied) return copied;
  if (::unlink(temp_.constData()) != 0) NoteLeftover(errno);
  temp_.clear();
  return {};
}

void FileReplacement::NoteLeftover(int error) {
  AddNotice(QStringLiteral("Временный файл %1 не удалён: %2.").arg(QFile::decodeName(CleanPath(temp_)),
                                                                    SystemReason(error)));
}

void FileReplacement::AddNotice(const QString& text) {
  if (!notice_.isEmpty()) notice_ += u'\n';
  notice_ += text;
}

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(temp_.constData());
  temp_.clear();
}

FileResult ReplaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode, SavedFile* saved) {
  FileReplacement file(path, newFileMode);
  const FileResult opened = file.Open();
  if (saved != nullptr) *saved = {file.File(), file.HadEarlier()};
  switch (file.Placing()) {
    case Placement::Rename:
      if (FileResult written = file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
          !written)
        return written;
      return file.Commit();
    case Placement::IntoFile:
      // Straight from memory: no temporary file is needed for bytes already whole.
      file.Discard();
      return WriteInPlace(QFile::encodeName(file.File()), NewBytes::InMemory(bytes));
    case Placement::None: break;
  }
  return opened;
}

QString FileBehind(const QString& path) {
  QByteArray file;
  if (!FollowLinks(QFile::encodeName(path), &file) || file.isEmpty()) return path;
  return QFile::decodeName(file);
}

QString LeftClause(Left left, const QString& file) {
  const QString named = file.isEmpty() ? QString() : u' ' + file;
  switch (left) {
    case Left::Restored: return QStringLiteral("прежнее содержимое файла%1 восстановлено").arg(named);
    case Left::Unknown: return QStringLiteral("файл%1, возможно, записан частично").arg(named);
    case Left::Earlier: break;
  }
  return QStringLiteral("файл%1 оставлен без изменений").arg(named);
}

QString LeftSentence(Left left, const QString& file) {
  const QString clause = LeftClause(left, file);
  return clause.left(1).toUpper() + clause.mid(1) + u'.';
}

QString FileForMessage(const QString& given, const QString& file) {
  if (file.isEmpty() || file == given) return given;
  return QStringLiteral("%1 (ссылка %2)").arg(file, given);
}

InputFile::~InputFile() { Close(); }

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

FileResult InputFile::Open(const QString& path, Links links) {
  Close();
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) return FileResult::Failed(QStringLiteral("не задано имя файла"));
  // Looked at before it is opened, so that no device or FIFO is ever opened.
  struct stat st {};
  const int looked = links == Links::Refuse ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st);
  if (looked != 0) return FileResult::FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return FileResult::Failed(KindReason(st.st_mode));
  const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (links == Links::Refuse ? O_NOFOLLOW : 0);
  const int fd = ::open(name.constData(), flags);
  if (fd < 0) return errno == ELOOP && links == Links::Refuse ? FileResult::Failed(KindReason(S_IFLNK))
                                                               : FileResult::FromErrno(errno);
  if (FileResult regular = KeepIfRegular(fd); !regular) return regular;
  fd_ = fd;
  return {};
}

FileResult InputFile::Read(qint64 n, std::string* bytes) {
  bytes->clear();
  if (fd_ < 0) return FileResult::Failed(QStringLiteral("файл не открыт"));
  if (n <= 0) return {};
  bytes->resize(static_cast<size_t>(n));
  size_t got = 0;
  while (got < bytes->size()) {
    const ssize_t r = ::read(fd_, bytes->data() + got, bytes->size() - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      const int error = errno;
      bytes->resize(got);
      return FileResult::FromErrno(error);
    }
    if (r == 0) break;
    got += static_cast<size_t>(r);
  }
  bytes->resize(got);
  return {};
}

FileResult InputFile::ReadAll(QByteArray* bytes) {
  bytes->clear();
  std::string chunk;
  do {
    if (FileResult read = Read(kBlock, &chunk); !read) return read;
    bytes->append(chunk.data(), static_cast<qsizetype>(chunk.size()));
  } while (static_cast<qint64>(chunk.size()) == kBlock);
  return {};
}

FileResult InputFile::NarrowTo(mode_t mode, bool* narrowed) {
  *narrowed = false;
  if (fd_ < 0) return FileResult::Failed(QStringLiteral("файл не открыт"));
  return Narrow(fd_, mode, narrowed);
}

FileResult ReadWholeFile(const QString& path, QByteArray* bytes, Links links) {
  InputFile file;
  if (FileResult opened = file.Open(path, links); !opened) return opened;
  return file.ReadAll(bytes);
}

FileResult OpenForAppend(const QString& path, mode_t mode, int* fd) {
  *fd = -1;
  const QByteArray name = QFile::encodeName(path);
  if (name.isEmpty()) return FileResult::Failed(QStringLiteral("не задано имя файла"));
  bool exists = false;
  struct stat found {};
  if (FileResult checked = CheckRegularOrMissing(name, &exists, &found); !checked) return checked;
  const int f = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                       mode);
  if (f < 0) return errno == ELOOP ? FileResult::Failed(KindReason(S_IFLNK)) : FileResult::FromErrno(errno);
  if (FileResult regular = KeepIfRegular(f); !regular) return regular;
  bool narrowed = false;
  if (FileResult narrow = Narrow(f, mode, &narrowed); !narrow) {
    ::close(f);
    return narrow;
  }
  *fd = f;
  return {};
}

}  // namespace platform

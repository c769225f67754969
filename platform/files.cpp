#include "platform/files.h"

#include <QFile>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
FileResult CheckRegularOrMissing(const QByteArray& path, bool* exists, mode_t* mode) {
  struct stat st {};
  *exists = false;
  if (::lstat(path.constData(), &st) != 0) return errno == ENOENT ? FileResult{} : FileResult::FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return FileResult::Failed(KindReason(st.st_mode));
  *exists = true;
  *mode = st.st_mode & 07777;
  return {};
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

}  // namespace

FileResult FileResult::Failed(const QString& why) {
  return FileResult{why.isEmpty() ? QStringLiteral("неизвестная ошибка") : why};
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
    case EBUSY: return QStringLiteral("файл занят");
    case ETXTBSY: return QStringLiteral("файл занят");
    case EMFILE:
    case ENFILE: return QStringLiteral("открыто слишком много файлов");
    default: break;
  }
  char buffer[256] = {};
  const char* text = ::strerror_r(error, buffer, sizeof buffer);
  return QStringLiteral("системная ошибка %1 (%2)").arg(error).arg(QString::fromLocal8Bit(text));
}

FileResult FileResult::FromErrno(int error) { return Failed(SystemReason(error)); }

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

FileReplacement::FileReplacement(const QString& target, mode_t newFileMode)
    : target_(target), newFileMode_(newFileMode) {}

FileReplacement::~FileReplacement() { Discard(); }

FileResult FileReplacement::Open() {
  Discard();
  failed_ = false;
  written_ = 0;
  const QByteArray path = QFile::encodeName(target_);
  if (path.isEmpty()) return FileResult::Failed(QStringLiteral("не задано имя файла"));
  bool exists = false;
  mode_t mode = 0;
  if (FileResult checked = CheckRegularOrMissing(path, &exists, &mode); !checked) return checked;
  const auto [folder, name] = SplitPath(path);
  // A private file until it has the target's mode; a new file takes the umask's.
  const mode_t createMode = exists ? 0600 : newFileMode_;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder + "/." + name.left(200) + "." + RandomSuffix();
    fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    const int error = errno;
    temp_.clear();
    return FileResult::FromErrno(error);
  }
  if (exists && ::fchmod(fd_, mode) != 0) {
    const int error = errno;
    Discard();
    return FileResult::FromErrno(error);
  }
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
  return Finish(QFile::encodeName(target_), true);
}

FileResult FileReplacement::CommitNew() {
  if (failed_) {
    Discard();
    return FileResult::Failed(QStringLiteral("запись в файл не удалась"));
  }
  return Finish(QFile::encodeName(target_), false);
}

FileResult FileReplacement::KeepAs(const QString& path) {
  const QByteArray destination = QFile::encodeName(path);
  bool exists = false;
  mode_t mode = 0;
  if (FileResult checked = CheckRegularOrMissing(destination, &exists, &mode); !checked) {
    Discard();
    return checked;
  }
  return Finish(destination, true);
}

// A new name is given by a hard link (which never replaces a file), then the temporary
// name is let go.
FileResult FileReplacement::Finish(const QByteArray& destination, bool replace) {
  if (fd_ < 0) return FileResult::Failed(QStringLiteral("файл не открыт для записи"));
  int error = ::fsync(fd_) == 0 ? 0 : errno;
  if (::close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && replace && ::rename(temp_.constData(), destination.constData()) != 0) error = errno;
  if (error == 0 && !replace && ::link(temp_.constData(), destination.constData()) != 0) error = errno;
  if (error != 0) {
    Discard();
    return FileResult::FromErrno(error);
  }
  if (!replace) ::unlink(temp_.constData());
  temp_.clear();
  SyncFolder(destination);
  return {};
}

void FileReplacement::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.isEmpty()) ::unlink(temp_.constData());
  temp_.clear();
}

FileResult ReplaceFile(const QString& path, const QByteArray& bytes, mode_t newFileMode) {
  FileReplacement file(path, newFileMode);
  if (FileResult opened = file.Open(); !opened) return opened;
  if (FileResult written = file.Write(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
      !written)
    return written;
  return file.Commit();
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
  constexpr qint64 kChunk = 64 * 1024;
  std::string chunk;
  do {
    if (FileResult read = Read(kChunk, &chunk); !read) return read;
    bytes->append(chunk.data(), static_cast<qsizetype>(chunk.size()));
  } while (static_cast<qint64>(chunk.size()) == kChunk);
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
  mode_t found = 0;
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

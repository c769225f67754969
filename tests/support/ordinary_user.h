// Part of a test run in a child process: as an ordinary user (when the tests run as root,
// the child gives up root for the group and user 65534), or with system calls that fail.
// The child reports back through a pipe; its own assertions would not count, so the test
// checks what it reports and what it left on disk. Header only.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace testsupport {

inline constexpr uid_t kOrdinaryUser = 65534;
inline constexpr gid_t kOrdinaryGroup = 65534;

inline bool RunningAsRoot() { return ::geteuid() == 0; }

// The user and group AsOrdinaryUser runs as: 65534 under root, the user's own otherwise.
inline uid_t OrdinaryUid() { return RunningAsRoot() ? kOrdinaryUser : ::getuid(); }
inline gid_t OrdinaryGid() { return RunningAsRoot() ? kOrdinaryGroup : ::getgid(); }

// What `action` returns when a child process runs it after `prepare` (what the child
// becomes: another user, a process whose system calls fail); nothing when `prepare`
// failed or the child did not end normally. The child has only the calling thread: an
// action must not need the others (Qt's painting, for one: shown windows are not).
// *peakKiB (when given): the child's peak resident size, as wait4 tells it.
inline std::optional<QString> InChildProcess(const std::function<bool()>& prepare,
                                             const std::function<QString()>& action, long* peakKiB = nullptr) {
  int fds[2];
  if (::pipe(fds) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(60);  // a child that hangs ends, and the test fails instead of waiting for ever
    if (!prepare()) ::_exit(2);
    const QByteArray said = action().toUtf8();
    for (qsizetype done = 0; done < said.size();) {
      const ssize_t n = ::write(fds[1], said.constData() + done, static_cast<size_t>(said.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ::_exit(3);
      done += n;
    }
    ::_exit(0);  // no exit handlers: the parent's state is not the child's to tear down
  }
  ::close(fds[1]);
  QByteArray said;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    said.append(buffer, n);
  }
  ::close(fds[0]);
  int status = 0;
  rusage usage {};
  while (::wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (peakKiB != nullptr) *peakKiB = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return QString::fromUtf8(said);
}

// What `action` returns when the ordinary user runs it in a child process (see
// InChildProcess): as root, the child gives up root for the group and user 65534.
inline std::optional<QString> AsOrdinaryUser(const std::function<QString()>& action) {
  return InChildProcess(
      [] {
        return !RunningAsRoot() ||
               (::setgroups(0, nullptr) == 0 && ::setgid(kOrdinaryGroup) == 0 && ::setuid(kOrdinaryUser) == 0);
      },
      action);
}

// Makes `folder` (with `parent` above it) one the ordinary user may write: the folder
// becomes that user's and the parent may be passed through. As an ordinary user already,
// the user's own folder is.
inline bool GiveToOrdinaryUser(const QString& parent, const QString& folder) {
  if (!RunningAsRoot()) return true;
  return ::chmod(QFile::encodeName(parent).constData(), 0711) == 0 &&
         ::chown(QFile::encodeName(folder).constData(), kOrdinaryUser, kOrdinaryGroup) == 0;
}

// A file's owner and group, or -1 each when it cannot be looked at.
struct Owner {
  long long uid = -1;
  long long gid = -1;
  bool operator==(const Owner&) const = default;
};

inline Owner FileOwner(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {st.st_uid, st.st_gid};
}

}  // namespace testsupport

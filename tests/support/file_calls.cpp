/*
 * Each wrapped call looks at one shared set of faults, then either fails with the chosen errno or
 * goes on to the real function. The linker's wrap option joins the names: a call to write lands in
 * __wrap_write, and __real_write reaches the C library. A FailFileCalls fills the set and its
 * destructor empties it, while the counters run down in between as calls use them.
 */
#include "support/file_calls.h"

#include <fcntl.h>
#include <linux/falloc.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern "C" {
int __real_renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
int __real_link(const char* from, const char* to);
int __real_unlink(const char* path);
ssize_t __real_write(int fd, const void* buf, size_t count);
int __real_fsync(int fd);
int __real_ftruncate(int fd, off_t length);
int __real_fallocate(int fd, int mode, off_t offset, off_t length);
ssize_t __real_pread(int fd, void* buf, size_t count, off_t offset);
}

namespace {

// An error of 0 lets its call through. No lock guards the set or its counters.
testsupport::FileCallFaults g_faults;

int Fail(int error) {
  errno = error;
  return -1;
}

// Only the last part of the path counts: "/a/.b" is temporary, "/a/.b/c" is not.
bool IsTemporary(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return (slash == nullptr ? path : slash + 1)[0] == '.';
}

// Keeps pipes, sockets and terminals out of the faults; a bad descriptor goes on to the real call,
// which reports it.
bool IsRegular(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether one more of a limited number of failures is due; -1 is no limit.
bool TakeFailure(int* left) {
  if (*left == 0) return false;
  if (*left > 0) --*left;
  return true;
}

}  // namespace

extern "C" {

int __wrap_renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags) {
  if ((flags & RENAME_NOREPLACE) != 0 && g_faults.renameNoReplace != 0) return Fail(g_faults.renameNoReplace);
  return __real_renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

int __wrap_link(const char* from, const char* to) {
  if (g_faults.link != 0) return Fail(g_faults.link);
  return __real_link(from, to);
}

int __wrap_unlink(const char* path) {
  if (g_faults.unlink != 0 && IsTemporary(path)) return Fail(g_faults.unlink);
  return __real_unlink(path);
}

ssize_t __wrap_write(int fd, const void* buf, size_t count) {
  if (g_faults.write == 0 || !IsRegular(fd)) return __real_write(fd, buf, count);
  // With writeBytes 10 and writeFailures 1, writes of 8 bytes return 8, then 2, then fail once,
  // then go through.
  if (g_faults.writeBytes > 0) {
    const size_t n = std::min(count, static_cast<size_t>(g_faults.writeBytes));
    const ssize_t went = __real_write(fd, buf, n);
    if (went > 0) g_faults.writeBytes -= went;
    return went;
  }
  if (TakeFailure(&g_faults.writeFailures)) return Fail(g_faults.write);
  return __real_write(fd, buf, count);
}

int __wrap_fsync(int fd) {
  if (g_faults.fsync == 0 || !IsRegular(fd)) return __real_fsync(fd);
  if (g_faults.fsyncPasses > 0) {
    --g_faults.fsyncPasses;
    return __real_fsync(fd);
  }
  if (TakeFailure(&g_faults.fsyncFailures)) return Fail(g_faults.fsync);
  return __real_fsync(fd);
}

int __wrap_ftruncate(int fd, off_t length) {
  // TakeFailure stands last because it uses up a failure: calls on other descriptors must not
  // spend one.
  if (g_faults.ftruncate != 0 && IsRegular(fd) && TakeFailure(&g_faults.ftruncateFailures))
    return Fail(g_faults.ftruncate);
  return __real_ftruncate(fd, length);
}

int __wrap_fallocate(int fd, int mode, off_t offset, off_t length) {
  if (g_faults.fallocate == 0 || (mode & FALLOC_FL_PUNCH_HOLE) != 0 || !IsRegular(fd))
    return __real_fallocate(fd, mode, offset, length);
  // fallocateBytes is not run down, so each call reserves up to that much again.
  const off_t part = std::min<off_t>(length, static_cast<off_t>(g_faults.fallocateBytes));
  // A length of 0 would itself fail with EINVAL, so it is skipped; a real failure keeps its own
  // errno.
  if (part > 0 && __real_fallocate(fd, mode, offset, part) != 0) return -1;
  return Fail(g_faults.fallocate);
}

ssize_t __wrap_pread(int fd, void* buf, size_t count, off_t offset) {
  if (g_faults.pread != 0 && IsRegular(fd) && TakeFailure(&g_faults.preadFailures)) return Fail(g_faults.pread);
  return __real_pread(fd, buf, count, offset);
}

}  // extern "C"

namespace testsupport {

FailFileCalls::FailFileCalls(const FileCallFaults& faults) { g_faults = faults; }

// Clears every fault instead of restoring an earlier set, so two of these must not overlap.
FailFileCalls::~FailFileCalls() { g_faults = {}; }

}  // namespace testsupport

/*
 * Stands between the test program and three file-naming calls. Each __wrap_ function consults the
 * shared g_faults, then either fails with the chosen errno or passes its arguments unchanged to
 * the __real_ function. A FailNameCalls object fills g_faults when built and clears it when
 * destroyed.
 */
#include "name_calls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern "C" {
int __real_renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned int flags);
int __real_link(const char* from, const char* to);
int __real_unlink(const char* path);
}

namespace {

platform_test::NameCallFaults g_faults;

int Fail(int error) {
  errno = error;
  return -1;
}

// Looks at the last path component: "dir/.tmp1" and ".tmp1" give true, "a.d/file" gives false.
bool IsTemporary(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return (slash == nullptr ? path : slash + 1)[0] == '.';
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

}  // extern "C"

namespace platform_test {

FailNameCalls::FailNameCalls(const NameCallFaults& faults) { g_faults = faults; }

// Resets to no faults rather than to the earlier set, so an inner object's end also switches off
// an outer one's faults.
FailNameCalls::~FailNameCalls() { g_faults = {}; }

}  // namespace platform_test

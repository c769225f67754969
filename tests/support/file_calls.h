// The calls that give a file its name and its bytes, seen where they leave for the C
// library: a test program linked with them wrapped (qz_wrap_file_calls in
// tests/CMakeLists.txt) goes on to the real function by default; while a FailFileCalls
// lives, the calls its faults name fail with their error instead.
#pragma once

namespace testsupport {

struct FileCallFaults {
  int renameNoReplace = 0;  // renameat2 with RENAME_NOREPLACE
  int link = 0;
  int unlink = 0;  // only of names starting with a '.' (the temporary files)
  // Writes into regular files: once `writeBytes` more bytes have gone (the write that
  // reaches them is cut short there), the next `writeFailures` writes fail with `write`.
  int write = 0;
  long long writeBytes = 0;
  int writeFailures = 1;  // -1: every one
  // Syncs of regular files: once `fsyncPasses` more have gone through, the next
  // `fsyncFailures` fail with `fsync`.
  int fsync = 0;
  int fsyncPasses = 0;
  int fsyncFailures = 1;  // -1: every one
  // Cuts of regular files (ftruncate): the next `ftruncateFailures` fail with `ftruncate`.
  int ftruncate = 0;
  int ftruncateFailures = 1;  // -1: every one
  // Room reservations (fallocate without a hole punched) fail with `fallocate`, after
  // reserving the first `fallocateBytes` of their range for real, as a disk that runs
  // out part-way does.
  int fallocate = 0;
  long long fallocateBytes = 0;
  // Reads by position from regular files: the next `preadFailures` fail with `pread`.
  int pread = 0;
  int preadFailures = 1;  // -1: every one
};

class FailFileCalls {
 public:
  explicit FailFileCalls(const FileCallFaults& faults);
  ~FailFileCalls();
  FailFileCalls(const FailFileCalls&) = delete;
  FailFileCalls& operator=(const FailFileCalls&) = delete;
};

}  // namespace testsupport

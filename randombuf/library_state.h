// The library-wide generator of one process: set up at load, wiped at unload.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <mutex>
#include <optional>

#include "randombuf/generator.h"

namespace tolvex {

class LibraryState {
public:
    // Gathers the pool and sets up the generator (the load hook).
    void Start();
    // Sets up the generator from the given pool and date-time vector instead (for tests).
    void SetUpFrom(const Pool& pool, const Block& dateTime);
    // 128 bytes into out: one fill of the generator, serialised; sets up again first in
    // a forked child or after Wipe().
    void GetBuffer(std::uint8_t* out);
    // Clears the generator, the pool and the key (the unload hook).
    void Wipe();

    // Keeps the state consistent across fork(): the lock is held while the process
    // is copied.
    void LockForFork() { mutex_.lock(); }
    void UnlockAfterFork() { mutex_.unlock(); }

private:
    void StartLocked();
    void SetUpLocked(const Pool& pool, const Block& dateTime);

    std::mutex mutex_;
    std::optional<Generator> generator_;
    pid_t pid_ = 0;
};

// The one instance of the process.
LibraryState& TheLibrary();

} // namespace tolvex

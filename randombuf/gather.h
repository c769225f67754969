// Gathering the entropy pool from the state of the running system.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "randombuf/generator.h"

namespace tolvex {

// What the system gives, in the order it is hashed. Hash 1: version, memory,
// first environment string, system information. Hash 2: tick count, then the
// operating system's random bytes.
struct SystemRecords {
    bool versionOk = false;
    std::vector<std::uint8_t> version;    // struct utsname
    std::vector<std::uint8_t> memory;     // struct sysinfo
    std::string firstEnvironment;         // without its terminating zero
    std::vector<std::uint8_t> systemInfo; // see SystemInfoRecord()
    std::uint32_t tickCount = 0;          // milliseconds of the monotonic clock
    bool osRandomOk = false;
    std::array<std::uint8_t, 32> osRandom{};
};

SystemRecords ReadSystemRecords();

// Page size, processors configured and online (32-bit each), physical and available
// pages (64-bit each), then the machine name from uname, all little-endian.
std::vector<std::uint8_t> SystemInfoRecord();

// Digest 1 in bytes 0..31, digest 2 in bytes 32..63. A failed version read gives
// a zero pool.
Pool PoolFromRecords(const SystemRecords& records);

// Reads the system and wipes what it read.
Pool GatherPool();

} // namespace tolvex

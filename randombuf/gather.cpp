/*
 * Turns the state of the running system into the 64-byte pool that keys the generator. GatherPool
 * drives it: ReadSystemRecords collects raw records, PoolFromRecords hashes them into two 32-byte
 * digests, and the records are then wiped. Reading is kept apart from hashing, so equal records
 * give equal pools. A failed version read ends the collection early and yields a zero pool.
 */
#include "randombuf/gather.h"

#include <sys/random.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "randombuf/gost_hash.h"

extern char** environ;

namespace tolvex {
namespace {

// Takes the object's full memory, padding and unused tails included, so callers zero a record
// before filling it; otherwise indeterminate bytes would reach the hash.
template <typename T>
std::vector<std::uint8_t> BytesOf(const T& record)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
    return std::vector<std::uint8_t>(p, p + sizeof record);
}

void PutLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// Wraps modulo 2^32 milliseconds, about 49.7 days; 5 s and 250000000 ns give 5250.
std::uint32_t TickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::uint32_t(std::uint64_t(ts.tv_sec) * 1000u + std::uint64_t(ts.tv_nsec) / 1000000u);
}

bool ReadOsRandom(std::array<std::uint8_t, 32>& out)
{
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // resumes at got until all 32 are in.
    while (got < out.size()) {
        const ssize_t n = getrandom(out.data() + got, out.size() - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += std::size_t(n);
    }
    return true;
}

void HashBytes(TGostHash& hash, const std::vector<std::uint8_t>& bytes)
{
    hash.Update(bytes.data(), std::uint32_t(bytes.size()), 0);
}

void Wipe(std::vector<std::uint8_t>& v)
{
    SecureZero(v.data(), v.size());
}

} // namespace

std::vector<std::uint8_t> SystemInfoRecord()
{
    std::vector<std::uint8_t> out;
    // A failed sysconf returns -1, stored as all ff bytes, so fields keep their widths and the
    // machine name starts at byte 28.
    PutLe(out, std::uint64_t(sysconf(_SC_PAGESIZE)), 4);
    PutLe(out, std::uint64_t(sysconf(_SC_NPROCESSORS_CONF)), 4);
    PutLe(out, std::uint64_t(sysconf(_SC_NPROCESSORS_ONLN)), 4);
    PutLe(out, std::uint64_t(sysconf(_SC_PHYS_PAGES)), 8);
    PutLe(out, std::uint64_t(sysconf(_SC_AVPHYS_PAGES)), 8);
    utsname names{};
    if (uname(&names) == 0)
        out.insert(out.end(), names.machine, names.machine + strnlen(names.machine, sizeof names.machine));
    return out;
}

SystemRecords ReadSystemRecords()
{
    SystemRecords r;
    utsname names;
    std::memset(&names, 0, sizeof names);
    r.versionOk = uname(&names) == 0;
    if (!r.versionOk)
        return r;
    r.version = BytesOf(names);
    struct sysinfo memory;
    std::memset(&memory, 0, sizeof memory);
    sysinfo(&memory);
    r.memory = BytesOf(memory);
    if (environ && environ[0])
        r.firstEnvironment = environ[0];
    r.systemInfo = SystemInfoRecord();
    r.tickCount = TickCount();
    r.osRandomOk = ReadOsRandom(r.osRandom);
    return r;
}

Pool PoolFromRecords(const SystemRecords& records)
{
    Pool pool{};
    if (!records.versionOk)
        return pool;
    TGostHash hash1;
    TGostHash hash2;
    HashBytes(hash1, records.version);
    HashBytes(hash1, records.memory);
    // An empty string passes length 0, which leaves the hash unchanged.
    const auto* env = reinterpret_cast<const std::uint8_t*>(records.firstEnvironment.data());
    hash1.Update(env, std::uint32_t(records.firstEnvironment.size()), 0);
    HashBytes(hash1, records.systemInfo);
    hash1.Final(pool.data());
    std::uint8_t tick[4];
    StoreLe32(tick, records.tickCount);
    hash2.Update(tick, 4, 0);
    if (records.osRandomOk)
        hash2.Update(records.osRandom.data(), std::uint32_t(records.osRandom.size()), 0);
    hash2.Final(pool.data() + 32);
    return pool;
}

Pool GatherPool()
{
    SystemRecords records = ReadSystemRecords();
    const Pool pool = PoolFromRecords(records);
    // Clearing waits until the pool is computed, but must precede the destructors, which free the
    // buffers without zeroing them.
    Wipe(records.version);
    Wipe(records.memory);
    SecureZero(records.firstEnvironment.data(), records.firstEnvironment.size());
    Wipe(records.systemInfo);
    SecureZero(records.osRandom.data(), records.osRandom.size());
    return pool;
}

} // namespace tolvex

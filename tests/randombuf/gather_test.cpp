/*
 * Checks how the 64-byte pool is made from the system records. Fixed records from SampleRecords go
 * through PoolFromRecords, and each half of the pool is compared with a digest worked here by
 * ReferenceDigest over the same fields. A failed version read must give a pool of zeros. The last
 * test reads the running machine, where contents can't be known beforehand, so it checks sizes,
 * flags and that two reads differ.
 */
#include <gtest/gtest.h>

#include <sys/utsname.h>

#include "randombuf/gather.h"
#include "randombuf/gost_hash.h"
#include "support.h"

using namespace tolvex;
using namespace tolvex_test;

extern char** environ;

namespace {

SystemRecords SampleRecords()
{
    SystemRecords r;
    r.versionOk = true;
    r.version = Bytes("Linux host 6.1.0 #1 SMP x86_64");
    r.memory = Bytes("memory status record");
    r.firstEnvironment = "HOME=/root";
    r.systemInfo = Bytes("system info");
    r.tickCount = 0x12345678;
    r.osRandomOk = true;
    for (std::size_t i = 0; i < r.osRandom.size(); ++i)
        r.osRandom[i] = std::uint8_t(0xa0 + i);
    return r;
}

std::array<std::uint8_t, 32> DigestOf(const std::vector<std::uint8_t>& m)
{
    return ReferenceDigest(m.data(), m.size());
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

} // namespace

TEST(Gather, PoolIsDigestOfSystemRecordsThenDigestOfTickAndRandom)
{
    struct Case {
        const char* name;
        void (*edit)(SystemRecords&);
    };
    const Case cases[] = {
        {"all sources", [](SystemRecords&) {}},
        {"empty first environment string", [](SystemRecords& r) { r.firstEnvironment.clear(); }},
        {"no random source", [](SystemRecords& r) { r.osRandomOk = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SystemRecords r = SampleRecords();
        c.edit(r);
        const auto digest1 = DigestOf(Concat({r.version, r.memory, Bytes(r.firstEnvironment), r.systemInfo}));
        // The tick count enters the digest low byte first: 0x12345678 becomes 78 56 34 12.
        const std::vector<std::uint8_t> tick = {0x78, 0x56, 0x34, 0x12};
        const std::vector<std::uint8_t> random(r.osRandom.begin(), r.osRandom.end());
        // Without the random source the second message is the 4 tick bytes alone, not the tick
        // followed by stale or zeroed random bytes.
        const auto digest2 = DigestOf(r.osRandomOk ? Concat({tick, random}) : tick);
        const Pool pool = PoolFromRecords(r);
        EXPECT_EQ(Hex(pool.data(), 32), Hex(digest1));
        EXPECT_EQ(Hex(pool.data() + 32, 32), Hex(digest2));
    }
}

TEST(Gather, FailedVersionReadLeavesZeroPool)
{
    SystemRecords r = SampleRecords();
    // Just the flag changes; the version bytes and the other records stay filled, so versionOk
    // alone decides the outcome.
    r.versionOk = false;
    EXPECT_EQ(Hex(PoolFromRecords(r)), Hex(Pool{}));
}

TEST(Gather, ReadsTheRunningSystem)
{
    const SystemRecords a = ReadSystemRecords();
    const SystemRecords b = ReadSystemRecords();
    ASSERT_TRUE(a.versionOk);
    EXPECT_EQ(a.version.size(), sizeof(utsname));
    EXPECT_FALSE(a.memory.empty());
    EXPECT_EQ(a.firstEnvironment, environ[0] ? std::string(environ[0]) : std::string());
    EXPECT_GE(a.systemInfo.size(), 28u);
    EXPECT_TRUE(a.osRandomOk);
    EXPECT_NE(Hex(a.osRandom), Hex(b.osRandom));
    // The random bytes feed the second half of the pool, so two pools differ even when the other
    // records are equal.
    EXPECT_NE(Hex(PoolFromRecords(a)), Hex(PoolFromRecords(b)));
}

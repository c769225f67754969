/*
 * Checks the generator keyed from a 64-byte pool and an 8-byte date-time vector against the same
 * work done with the reference hash and cipher. Keying masks the pool, hashes it into the key and
 * folds it into the seed; each step then gives one block and replaces the seed. The entropy of the
 * pool's nibbles decides how many bytes of a block Fill hands out, which is tested with pools of
 * chosen nibble counts. Step and Fill both advance the seed, so the order of calls matters in
 * every comparison with a model.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

#include "randombuf/generator.h"
#include "support.h"

using namespace tolvex;
using namespace tolvex_test;

namespace {

// XOR with zero leaves a pool as it is, so the nibble counts listed in a case hold for the masked
// pool too.
const KeyingMasks kNoMasks = {};

Block Xor(const Block& a, const Block& b)
{
    Block r;
    for (int i = 0; i < 8; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

Pool SamplePool()
{
    Pool pool;
    for (int i = 0; i < 64; ++i)
        pool[i] = std::uint8_t(i * 37 + 11);
    return pool;
}

const Block kDateTime = {0x00, 0xf1, 0x53, 0x65, 0x14, 0x0d, 0x16, 0x0e};

} // namespace

TEST(Generator, KeyingSeedAndStepsMatchTheIndependentCipherAndHash)
{
    const Pool raw = SamplePool();
    const KeyingMasks& masks = DefaultMasks();
    Generator gen(raw, kDateTime);

    Pool masked;
    for (int i = 0; i < 64; ++i)
        masked[i] = raw[i] ^ masks.pool[i];
    EXPECT_EQ(Hex(gen.MaskedPool()), Hex(masked));
    const auto key = ReferenceDigest(masked.data(), masked.size());
    EXPECT_EQ(Hex(gen.Key()), Hex(key));

    // Each seed byte takes in eight pool bytes: byte 0 gets masked[0], masked[8] and so on up to
    // masked[56].
    Block v = masks.seed;
    for (int i = 0; i < 64; ++i)
        v[i % 8] ^= masked[i];
    EXPECT_EQ(Hex(gen.Seed()), Hex(v));
    EXPECT_EQ(Hex(gen.DateTime()), Hex(kDateTime));
    const auto encD = ReferenceEncrypt(key.data(), kDateTime.data());
    const Block iv(encD);
    EXPECT_EQ(Hex(gen.EncryptedDateTime()), Hex(iv));

    // The output is r = E(v ^ iv) and the next seed is E(r ^ iv), while iv stays fixed. gen.Seed()
    // is read after gen.Step(), when it must already hold the new v.
    for (int step = 0; step < 4; ++step) {
        const Block in = Xor(v, iv);
        const Block r = ReferenceEncrypt(key.data(), in.data());
        const Block next = Xor(r, iv);
        v = ReferenceEncrypt(key.data(), next.data());
        EXPECT_EQ(Hex(gen.Step()), Hex(r)) << "step " << step;
        EXPECT_EQ(Hex(gen.Seed()), Hex(v)) << "step " << step;
    }
}

TEST(Generator, EntropyEstimateChoosesBytesPerBlock)
{
    struct Case {
        const char* name;
        std::vector<int> counts;
        double entropy;
        int bytesPerBlock;
    };
    // The counts of a case add up to 128, the nibbles of 64 bytes. The estimate is the Shannon
    // entropy of the nibble values divided by its maximum of 4 bits: two equal values carry 1 bit,
    // which gives 0.25.
    const Case cases[] = {
        {"one value", {128}, 0.0, 1},
        {"two values", {64, 64}, 0.25, 1},
        {"four values", {32, 32, 32, 32}, 0.5, 2},
        {"five values", {26, 26, 26, 25, 25}, 0.5804, 3},
        {"eight values", {16, 16, 16, 16, 16, 16, 16, 16}, 0.75, 4},
        {"sixteen values", std::vector<int>(16, 8), 1.0, 5},
        {"uneven two (n = 12)", {100, 28}, 0.1895, 1},
        {"uneven four (n = 24)", {80, 16, 16, 16}, 0.3872, 2},
        {"uneven five (n = 36)", {40, 22, 22, 22, 22}, 0.5678, 3},
        {"uneven sixteen (n = 57)", {38, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 0.9061, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Pool pool = PoolWithNibbleCounts(c.counts);
        EXPECT_NEAR(PoolEntropy(pool), c.entropy, 1e-3);
        EXPECT_EQ(BytesPerBlockFor(pool), c.bytesPerBlock);
        EXPECT_EQ(Generator(pool, kDateTime, kNoMasks).BytesPerBlock(), c.bytesPerBlock);
    }
}

TEST(Generator, FillLayoutAndStepCountPerMode)
{
    struct Case {
        std::vector<int> counts;
        int bytesPerBlock;
        int stepsPerCall;
    };
    // At 3 bytes per block 128 bytes take 43 steps, the last giving 2 bytes; at 5 per block they
    // take 26, the last giving 3. Bit mode spends 8 steps on a byte, so 1024.
    const Case cases[] = {
        {{128}, 1, 1024},
        {{32, 32, 32, 32}, 2, 64},
        {{26, 26, 26, 25, 25}, 3, 43},
        {{16, 16, 16, 16, 16, 16, 16, 16}, 4, 32},
        {std::vector<int>(16, 8), 5, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytesPerBlock << " bytes per block");
        Generator gen(PoolWithNibbleCounts(c.counts), kDateTime, kNoMasks);
        ASSERT_EQ(gen.BytesPerBlock(), c.bytesPerBlock);
        // The copy has to be taken before the first Fill, so that both start from the same seed.
        Generator model = gen;
        // Two calls in a row continue the same stream.
        for (int call = 0; call < 2; ++call) {
            std::uint8_t out[128];
            gen.Fill(out, sizeof out);
            std::vector<std::uint8_t> expected;
            int steps = 0;
            while (expected.size() < 128) {
                if (c.bytesPerBlock == 1) {
                    std::uint8_t byte = 0;
                    // Bit mode uses the lowest bit of a block's first byte; the first of eight
                    // steps lands in bit 0.
                    for (int bit = 0; bit < 8; ++bit, ++steps)
                        byte |= std::uint8_t((model.Step()[0] & 1) << bit);
                    expected.push_back(byte);
                    continue;
                }
                const Block r = model.Step();
                ++steps;
                // What is left of the last block is dropped, and the next call begins with a new
                // step.
                for (int k = 0; k < c.bytesPerBlock && expected.size() < 128; ++k)
                    expected.push_back(r[k]);
            }
            EXPECT_EQ(steps, c.stepsPerCall);
            EXPECT_EQ(Hex(out, 128), Hex(expected)) << "call " << call;
            EXPECT_EQ(Hex(gen.Seed()), Hex(model.Seed())) << "call " << call;
        }
    }
}

TEST(Generator, DateTimeVectorHoldsSecondsAndLocalTime)
{
    struct Case {
        const char* tz;
        // The first four bytes are 1700000000 = 0x6553f100, low byte first. In POSIX notation
        // XYZ-3 lies three hours ahead of UTC, so hour 22 becomes 1 (01) and day 14 becomes 15
        // (0f).
        const char* expected;
    };
    // 1700000000 is 2023-11-14 22:13:20 UTC; bytes 4..7 hold second, minute, hour, day.
    const Case cases[] = {
        {"UTC0", "00f15365140d160e"},
        {"XYZ-3", "00f15365140d010f"},
    };
    const char* old = std::getenv("TZ");
    // The value is copied because setenv may invalidate the string that getenv returned.
    const std::string saved = old ? old : "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(Hex(DateTimeVector(1700000000)), c.expected);
    }
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Generator, WipeClearsState)
{
    Generator gen(SamplePool(), kDateTime);
    gen.Step();
    gen.Wipe();
    const Block zero{};
    EXPECT_EQ(Hex(gen.Seed()), Hex(zero));
    EXPECT_EQ(Hex(gen.DateTime()), Hex(zero));
    EXPECT_EQ(Hex(gen.EncryptedDateTime()), Hex(zero));
    EXPECT_EQ(Hex(gen.Key()), Hex(std::array<std::uint8_t, 32>{}));
    EXPECT_EQ(Hex(gen.MaskedPool()), Hex(Pool{}));
}

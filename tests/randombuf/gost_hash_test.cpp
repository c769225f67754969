/*
 * Checks the hash against its standard's examples, against an independent implementation and
 * against itself when one message is fed in different ways. A TGostHash takes input through Update
 * and gives the digest in Final, which also makes the object ready for the next message. Digest is
 * the one-call path that most streamed results are compared with. A caller may supply a packed
 * table and a start vector, and both must take effect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "randombuf/gost_cipher.h"
#include "randombuf/gost_hash.h"
#include "support.h"

using namespace tolvex;
using namespace tolvex_test;

namespace {

std::array<std::uint8_t, 32> Digest(const std::vector<std::uint8_t>& m)
{
    std::array<std::uint8_t, 32> out{};
    GostDigest(m.data(), std::uint32_t(m.size()), out.data());
    return out;
}

// Feeds the message in the given chunk sizes, repeating the last one.
std::array<std::uint8_t, 32> DigestInChunks(const std::vector<std::uint8_t>& m,
                                            const std::vector<std::uint32_t>& chunks)
{
    TGostHash hash;
    std::size_t pos = 0;
    for (std::size_t c = 0; pos < m.size(); ++c) {
        // With {20, 12} a 33-byte message goes in as 20, 12 and 1 bytes. The list must not be
        // empty, and its last entry must not be 0 if the message outlasts the list, or pos would
        // stop moving.
        std::uint32_t n = chunks[c < chunks.size() ? c : chunks.size() - 1];
        if (n > m.size() - pos)
            n = std::uint32_t(m.size() - pos);
        // The pointer stays at the start of the message; the third argument says where in it the
        // chunk begins.
        hash.Update(m.data(), n, std::int32_t(pos));
        pos += n;
    }
    std::array<std::uint8_t, 32> out{};
    hash.Final(out.data());
    return out;
}

// Packs 128 four-bit entries two to a byte, the earlier one in the high half: entries 1 and 2
// become 0x12.
std::vector<std::uint8_t> PackTable(const std::uint8_t entries[128])
{
    std::vector<std::uint8_t> packed(64);
    for (int i = 0; i < 64; ++i)
        packed[i] = std::uint8_t(entries[2 * i] << 4 | entries[2 * i + 1]);
    return packed;
}

// 32 bytes fill one block exactly; the 50 bytes of the other message leave 18 for a second,
// partial block.
const std::string kMessage32 = "This is message, length=32 bytes";
const std::string kMessage50 = "Suppose the original message has length = 50 bytes";

} // namespace

TEST(GostHash, StandardExamples)
{
    struct Case {
        std::string message;
        std::string digest;
    };
    const Case cases[] = {
        {kMessage32, "b1c466d37519b82e8319819ff32595e047a28cb6f83eff1c6916a815a637fffa"},
        {kMessage50, "471aba57a60a770d3a76130635c1fbea4ef14de51f78b4ae57dd893b62f55208"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Hex(Digest(Bytes(c.message))), c.digest);
    }
}

TEST(GostHash, EmptyMessageCompressesOneZeroBlock)
{
    // Final on an empty message: chi(0, H0), then the length block (0), then the
    // checksum (0); with a zero start vector all three blocks are zero.
    TGostHash steps;
    std::uint8_t zero[32] = {};
    std::uint8_t h[32] = {};
    // Step updates h in place, so each round works on the result of the one before.
    for (int i = 0; i < 3; ++i)
        steps.Step(zero, h);

    const auto empty = Digest({});
    EXPECT_EQ(Hex(empty), Hex(h, 32));
    // Implementations that skip the empty last block give this digest instead.
    EXPECT_NE(Hex(empty), "ce85b99cc46752fffee35cab9a7b0278abb4c2d2055cff685af4912c49490f8d");

    // The rule holds for a start vector other than zero too.
    std::uint8_t start[32];
    for (int i = 0; i < 32; ++i)
        start[i] = std::uint8_t(i * 7 + 1);
    TGostHash withStart(nullptr, start);
    std::uint8_t expected[32];
    std::memcpy(expected, start, 32);
    steps.Step(zero, expected);
    steps.Step(zero, expected);
    steps.Step(zero, expected);
    std::uint8_t got[32];
    withStart.Final(got);
    EXPECT_EQ(Hex(got, 32), Hex(expected, 32));
}

TEST(GostHash, MatchesIndependentImplementationForEveryLength)
{
    std::mt19937 rng(3411);
    // The range covers every remainder modulo 32 many times over. Length 0 is left to the
    // empty-message test.
    for (std::size_t n = 1; n <= 1000; ++n) {
        const auto m = RandomBytes(rng, n);
        const auto ours = Digest(m);
        const auto theirs = ReferenceDigest(m.data(), m.size());
        ASSERT_EQ(Hex(ours), Hex(theirs)) << "length " << n;
    }
}

TEST(GostHash, DigestDoesNotDependOnHowInputIsSplit)
{
    std::mt19937 rng(95);
    // In {5, 0, 27, 0, 40} the 5 and 27 bytes fill a block exactly, with an empty update in the
    // middle of it and one right on its edge. {33} and {100, 3} start with a chunk that runs past
    // a block.
    const std::vector<std::vector<std::uint32_t>> splits = {
        {1}, {20, 12}, {31, 1}, {32}, {33}, {5, 0, 27, 0, 40}, {64, 1}, {7}, {100, 3},
    };
    for (std::size_t n : {1u, 31u, 32u, 33u, 63u, 64u, 65u, 96u, 200u, 257u}) {
        const auto m = RandomBytes(rng, n);
        const auto whole = Digest(m);
        for (const auto& split : splits) {
            SCOPED_TRACE(testing::Message() << "length " << n << " first chunk " << split[0]);
            EXPECT_EQ(Hex(DigestInChunks(m, split)), Hex(whole));
        }
    }
    // The standard's 32-byte example as 20 and 12 bytes.
    const auto m32 = Bytes(kMessage32);
    EXPECT_EQ(Hex(DigestInChunks(m32, {20, 12})), Hex(Digest(m32)));
}

TEST(GostHash, EmptyUpdatesAndOffsetsLeaveTheMessageAsItIs)
{
    const auto m = Bytes(kMessage50);
    TGostHash hash;
    // Empty updates before, between and after the data must add nothing, even when the pointer is
    // null.
    hash.Update(nullptr, 0, 0);
    hash.Update(m.data(), 10, 0);
    hash.Update(m.data(), 0, 10);
    hash.Update(m.data(), 40, 10);
    hash.Update(m.data(), 0, 50);
    std::uint8_t out[32];
    hash.Final(out);
    EXPECT_EQ(Hex(out, 32), Hex(Digest(m)));
}

TEST(GostHash, FinalResetsForTheNextMessage)
{
    const auto m32 = Bytes(kMessage32);
    const auto m50 = Bytes(kMessage50);
    TGostHash hash;
    std::uint8_t first[32], second[32], third[32];
    hash.Update(m32.data(), 32, 0);
    hash.Final(first);
    hash.Final(second); // nothing hashed since: the empty message
    hash.Update(m50.data(), 50, 0);
    hash.Final(third);
    // Each digest is compared with one from a fresh object, so any length, checksum or buffered
    // bytes carried over from an earlier message would show.
    EXPECT_EQ(Hex(first, 32), Hex(Digest(m32)));
    EXPECT_EQ(Hex(second, 32), Hex(Digest({})));
    EXPECT_EQ(Hex(third, 32), Hex(Digest(m50)));
}

TEST(GostHash, CallerTableAndStartVector)
{
    const auto m = Bytes(kMessage50);
    const auto packed = PackTable(kTestParamSet);
    TGostHash fromPacked(packed.data());
    std::uint8_t out[32];
    fromPacked.Update(m.data(), 50, 0);
    fromPacked.Final(out);
    // This holds only while the built-in table has the same entries as kTestParamSet.
    EXPECT_EQ(Hex(out, 32), Hex(Digest(m)));

    // Another table changes the digest: the table given is the one used.
    auto other = packed;
    // Trades entries 0 and 1 for entries 2 and 3, which alters the table only if the two packed
    // bytes differ.
    std::swap(other[0], other[1]);
    TGostHash fromOther(other.data());
    fromOther.Update(m.data(), 50, 0);
    fromOther.Final(out);
    EXPECT_NE(Hex(out, 32), Hex(Digest(m)));

    // A start vector is the H of every message, the first and those after Final.
    std::uint8_t start[32] = {};
    start[0] = 1;
    TGostHash withStart(nullptr, start);
    std::uint8_t a[32], b[32];
    withStart.Update(m.data(), 50, 0);
    withStart.Final(a);
    withStart.Update(m.data(), 50, 0);
    withStart.Final(b);
    // If Final went back to a zero H instead of the caller's start vector, b would equal the plain
    // digest and differ from a.
    EXPECT_EQ(Hex(a, 32), Hex(b, 32));
    EXPECT_NE(Hex(a, 32), Hex(Digest(m)));
}

/*
 * Checks the block cipher, with one key and with four at once, against the hash standard's worked
 * example and an independent implementation. The local Encrypt shows the order of use: build the
 * tables, load the 32-byte key, then encrypt an 8-byte block. Random inputs come from generators
 * with fixed seeds, so a failing case can be repeated.
 */
#include <gtest/gtest.h>

#include <random>

#include "randombuf/gost_cipher.h"
#include "support.h"

using namespace tolvex;
using namespace tolvex_test;

namespace {

std::array<std::uint8_t, 8> Encrypt(const std::vector<std::uint8_t>& key, const std::vector<std::uint8_t>& block)
{
    GostCipher cipher;
    cipher.BuildTables(kTestParamSet);
    cipher.LoadKey(key.data());
    std::array<std::uint8_t, 8> out{};
    cipher.Encrypt(block.data(), out.data());
    return out;
}

} // namespace

TEST(GostCipher, WorkedExampleOfTheHashStandard)
{
    // First step of the 32-byte example: H = 0, so K1 = P(M) and every part of H is
    // zero. K1 below is P applied to "This is message, length=32 bytes"; the result,
    // written as a number, is 42ABBCCE 32BC0B1B.
    const auto k1 = FromHex("546d203368656c326973652073736e62206167796967747473656865202c3d73");
    const std::vector<std::uint8_t> zero(8, 0);
    // Output is stored low byte first, so the number 42ABBCCE 32BC0B1B reads 1b0bbc32 cebcab42 as
    // bytes.
    EXPECT_EQ(Hex(Encrypt(k1, zero)), "1b0bbc32cebcab42");
    EXPECT_EQ(Hex(ReferenceEncrypt(k1.data(), zero.data())), "1b0bbc32cebcab42");
}

TEST(GostCipher, MatchesIndependentImplementation)
{
    std::mt19937 rng(28147);
    for (int i = 0; i < 200; ++i) {
        const auto key = RandomBytes(rng, 32);
        const auto block = RandomBytes(rng, 8);
        ASSERT_EQ(Hex(Encrypt(key, block)), Hex(ReferenceEncrypt(key.data(), block.data())))
            << "key " << Hex(key) << " block " << Hex(block);
    }
}

TEST(GostCipher, FourAtOnceMatchesOneByOne)
{
    std::mt19937 rng(1994);
    GostCipher cipher;
    cipher.BuildTables(kTestParamSet);
    for (int i = 0; i < 50; ++i) {
        std::uint8_t keys[4][32];
        for (auto& key : keys)
            for (auto& b : key)
                b = std::uint8_t(rng());
        const auto in = RandomBytes(rng, 32);
        std::uint8_t out[32];
        // The four keys are passed in directly, with no LoadKey before. Part j is the 8 bytes at
        // offset 8 * j, encrypted under keys[j].
        cipher.EncryptFour(keys, in.data(), out);
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(Hex(out + 8 * j, 8), Hex(ReferenceEncrypt(keys[j], in.data() + 8 * j)))
                << "part " << j;
    }
}

TEST(GostCipher, WipeClearsKeyAndTables)
{
    const auto key = FromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    const std::vector<std::uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8};
    GostCipher cipher;
    cipher.BuildTables(kTestParamSet);
    cipher.LoadKey(key.data());
    cipher.Wipe();
    // This cipher never gets tables or a key; a wiped one must encrypt the same block to the same
    // output as it does.
    GostCipher empty;
    std::array<std::uint8_t, 8> wiped{}, fresh{};
    cipher.Encrypt(block.data(), wiped.data());
    empty.Encrypt(block.data(), fresh.data());
    EXPECT_EQ(Hex(wiped), Hex(fresh));
}

#include "randombuf/gost_cipher.h"

#include <bit>
#include <cstring>

#include <string.h>

namespace tolvex {

const std::uint8_t kTestParamSet[128] = {
    4,  10, 9,  2,  13, 8,  0,  14, 6,  11, 1,  12, 7,  15, 5,  3,  // K1
    14, 11, 4,  12, 6,  13, 15, 10, 2,  3,  8,  1,  0,  7,  5,  9,  // K2
    5,  8,  1,  13, 10, 3,  4,  2,  14, 15, 12, 7,  6,  0,  9,  11, // K3
    7,  13, 10, 1,  0,  8,  9,  15, 14, 4,  6,  12, 11, 2,  5,  3,  // K4
    6,  12, 7,  1,  5,  15, 13, 8,  4,  10, 9,  14, 0,  3,  11, 2,  // K5
    4,  11, 10, 0,  7,  2,  1,  13, 3,  6,  8,  5,  9,  12, 15, 14, // K6
    13, 11, 4,  1,  3,  15, 5,  9,  0,  10, 14, 7,  6,  8,  2,  12, // K7
    1,  15, 13, 0,  5,  7,  10, 4,  9,  2,  3,  14, 6,  11, 8,  12, // K8
};

void SecureZero(void* p, std::size_t n)
{
    explicit_bzero(p, n);
}

namespace {

void Expand(const std::uint8_t sbox[128], RoundTables& out)
{
    // Tj[x] = K(2j+2)[x >> 4] * 16 + K(2j+1)[x & 15]; rows counted from K1 = row 0.
    for (int j = 0; j < 4; ++j) {
        const std::uint8_t* low = sbox + 16 * (2 * j);
        const std::uint8_t* high = sbox + 16 * (2 * j + 1);
        for (int x = 0; x < 256; ++x) {
            const std::uint32_t t = std::uint32_t((high[x >> 4] & 15) << 4 | (low[x & 15] & 15));
            out.s[j][x] = std::rotl(t << (8 * j), 11);
        }
    }
}

inline std::uint32_t Round(const RoundTables& t, std::uint32_t n, std::uint32_t k)
{
    const std::uint32_t x = n + k;
    // Two independent pairs: the loads overlap and the xors are two deep, not three.
    const std::uint32_t low = t.s[0][x & 255] ^ t.s[1][(x >> 8) & 255];
    const std::uint32_t high = t.s[2][(x >> 16) & 255] ^ t.s[3][x >> 24];
    return low ^ high;
}

} // namespace

const RoundTables& BuiltinRoundTables()
{
    static const RoundTables tables = [] {
        RoundTables t;
        Expand(kTestParamSet, t);
        return t;
    }();
    return tables;
}

void EncryptBlock(const RoundTables& tables, const std::uint32_t roundKeys[32], const std::uint8_t in[8],
                  std::uint8_t out[8])
{
    std::uint32_t n1 = LoadLe32(in);
    std::uint32_t n2 = LoadLe32(in + 4);
    for (int r = 0; r < 32; r += 2) {
        n2 ^= Round(tables, n1, roundKeys[r]);
        n1 ^= Round(tables, n2, roundKeys[r + 1]);
    }
    // Rounds are done in place without swapping, so after 32 of them n1 and n2 hold the
    // last N1 and N2; the output is N2 then N1.
    StoreLe32(out, n2);
    StoreLe32(out + 4, n1);
}

void GostCipher::BuildTables(const std::uint8_t sbox[128])
{
    // The built-in set is expanded once per process; every hash object starts from a copy.
    if (sbox == kTestParamSet)
        std::memcpy(&tables_, &BuiltinRoundTables(), sizeof tables_);
    else
        Expand(sbox, tables_);
}

void GostCipher::LoadKey(const std::uint8_t key[32])
{
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t w = LoadLe32(key + 4 * i);
        roundKeys_[i] = roundKeys_[8 + i] = roundKeys_[16 + i] = w;
        roundKeys_[31 - i] = w;
    }
}

void GostCipher::Encrypt(const std::uint8_t in[8], std::uint8_t out[8]) const
{
    EncryptBlock(tables_, roundKeys_, in, out);
}

void GostCipher::EncryptFour(const std::uint8_t keys[4][32], const std::uint8_t in[32],
                             std::uint8_t out[32]) const
{
    std::uint32_t k[4][8];
    std::uint32_t n1[4], n2[4];
    for (int j = 0; j < 4; ++j) {
        for (int w = 0; w < 8; ++w)
            k[j][w] = LoadLe32(keys[j] + 4 * w);
        n1[j] = LoadLe32(in + 8 * j);
        n2[j] = LoadLe32(in + 8 * j + 4);
    }
    // Round r takes key word r mod 8 for r < 24, then word 31 - r.
    for (int r = 0; r < 32; r += 2) {
        const int w0 = r < 24 ? r % 8 : 31 - r;
        const int w1 = r < 24 ? (r + 1) % 8 : 30 - r;
        for (int j = 0; j < 4; ++j)
            n2[j] ^= Round(tables_, n1[j], k[j][w0]);
        for (int j = 0; j < 4; ++j)
            n1[j] ^= Round(tables_, n2[j], k[j][w1]);
    }
    for (int j = 0; j < 4; ++j) {
        StoreLe32(out + 8 * j, n2[j]);
        StoreLe32(out + 8 * j + 4, n1[j]);
    }
    SecureZero(k, sizeof k);
}

void GostCipher::Wipe()
{
    SecureZero(&tables_, sizeof tables_);
    SecureZero(roundKeys_, sizeof roundKeys_);
}

} // namespace tolvex

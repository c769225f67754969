// GOST 28147-89 block cipher, simple substitution mode, encryption only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvex {

// Substitution table of the test parameter set: rows K1..K8, sixteen 4-bit entries
// each, one entry per byte.
extern const std::uint8_t kTestParamSet[128];

// Clears memory in a way the compiler may not drop.
void SecureZero(void* p, std::size_t n);

// The substitution of a round combined with its 11-bit rotation, one 32-bit table per
// byte of the word: S[j][x] = rotl(Tj[x] << 8j, 11), Tj the expanded 8-bit tables
// (Tj[x] = K(2j+2)[x >> 4] * 16 + K(2j+1)[x & 15]). A round's f(n, k) is then
// S[0][x0] ^ S[1][x1] ^ S[2][x2] ^ S[3][x3] for the bytes of x = n + k.
struct RoundTables {
    std::uint32_t s[4][256];
};

// The round tables of the built-in test parameter set, built once per process.
const RoundTables& BuiltinRoundTables();

// 32 rounds with the given tables and round keys; N1 = bytes 0..3, N2 = bytes 4..7;
// final swap undone.
void EncryptBlock(const RoundTables& tables, const std::uint32_t roundKeys[32], const std::uint8_t in[8],
                  std::uint8_t out[8]);

class GostCipher {
public:
    // Builds the round tables from a table of 128 entries, one per byte, rows K1..K8.
    void BuildTables(const std::uint8_t sbox[128]);
    // Key words 1..8 (little-endian) three times, then 8 down to 1.
    void LoadKey(const std::uint8_t key[32]);
    // 32 rounds; N1 = bytes 0..3, N2 = bytes 4..7; final swap undone.
    void Encrypt(const std::uint8_t in[8], std::uint8_t out[8]) const;
    // Four independent encryptions at once, block j of in under keys[j] into block j
    // of out; the same as LoadKey(keys[j]) and Encrypt for each j, interleaved for speed.
    void EncryptFour(const std::uint8_t keys[4][32], const std::uint8_t in[32], std::uint8_t out[32]) const;
    void Wipe();

private:
    RoundTables tables_ = {};
    std::uint32_t roundKeys_[32] = {};
};

inline std::uint32_t LoadLe32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

inline void StoreLe32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

} // namespace tolvex

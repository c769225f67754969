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

class GostCipher {
public:
    // Builds T0..T3 from a table of 128 entries, one per byte, rows K1..K8.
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
    void Expand(const std::uint8_t sbox[128]);
    std::uint32_t Round(std::uint32_t n, std::uint32_t k) const;

    std::uint8_t t_[4][256] = {};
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

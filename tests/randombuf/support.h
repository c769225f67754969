// Helpers of the Tolvex tests: hex text and the independent libgcrypt reference.
#pragma once

#include <gcrypt.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tolvex_test {

inline std::string Hex(const std::uint8_t* p, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

template <typename C>
std::string Hex(const C& c)
{
    return Hex(c.data(), c.size());
}

inline std::vector<std::uint8_t> FromHex(const std::string& s)
{
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(s.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::vector<std::uint8_t> Bytes(const std::string& s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

inline std::vector<std::uint8_t> RandomBytes(std::mt19937& rng, std::size_t n)
{
    std::vector<std::uint8_t> v(n);
    for (auto& b : v)
        b = std::uint8_t(rng());
    return v;
}

// A 64-byte pool whose 128 nibbles (low then high of each byte) have the given counts
// by value.
inline std::array<std::uint8_t, 64> PoolWithNibbleCounts(const std::vector<int>& counts)
{
    std::vector<std::uint8_t> nibbles;
    for (std::size_t value = 0; value < counts.size(); ++value)
        nibbles.insert(nibbles.end(), std::size_t(counts[value]), std::uint8_t(value));
    std::array<std::uint8_t, 64> pool{};
    for (std::size_t i = 0; i < 64 && 2 * i + 1 < nibbles.size(); ++i)
        pool[i] = std::uint8_t(nibbles[2 * i] | nibbles[2 * i + 1] << 4);
    return pool;
}

inline void InitGcrypt()
{
    static const bool done = [] {
        gcry_check_version(nullptr);
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    (void)done;
}

// GOST R 34.11-94 with the test parameter set, as libgcrypt computes it.
inline std::array<std::uint8_t, 32> ReferenceDigest(const std::uint8_t* data, std::size_t n)
{
    InitGcrypt();
    std::array<std::uint8_t, 32> out{};
    gcry_md_hash_buffer(GCRY_MD_GOSTR3411_94, out.data(), data, n);
    return out;
}

// GOST 28147-89 encryption of one block with the hash's test table, as libgcrypt does it.
inline std::array<std::uint8_t, 8> ReferenceEncrypt(const std::uint8_t key[32], const std::uint8_t in[8])
{
    InitGcrypt();
    std::array<std::uint8_t, 8> out{};
    gcry_cipher_hd_t hd = nullptr;
    if (gcry_cipher_open(&hd, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_ECB, 0) != 0)
        return out;
    gcry_cipher_set_sbox(hd, "1.2.643.2.2.30.0");
    gcry_cipher_setkey(hd, key, 32);
    gcry_cipher_encrypt(hd, out.data(), 8, in, 8);
    gcry_cipher_close(hd);
    return out;
}

} // namespace tolvex_test

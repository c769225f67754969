// Entropy-pool keyed generator in the manner of ANSI X9.17 on GOST 28147-89.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "randombuf/gost_cipher.h"

namespace tolvex {

using Pool = std::array<std::uint8_t, 64>;
using Block = std::array<std::uint8_t, 8>;

// Constants xor-ed into the pool before keying and into the folded seed vector.
struct KeyingMasks {
    Pool pool;
    Block seed;
};
const KeyingMasks& DefaultMasks();

// Bytes 0..3: t; bytes 4..7: day << 24 | hour << 16 | minute << 8 | second of local t.
Block DateTimeVector(std::time_t t);

// Nibble entropy of a pool, 0 to 1 (4 bits per nibble = 1).
double PoolEntropy(const Pool& pool);
// 1 (bit mode) to 5 bytes of each output block, from the entropy estimate.
int BytesPerBlockFor(const Pool& pool);

class Generator {
public:
    // Runs keying, seed vector, set-up and entropy estimate on a gathered pool.
    Generator(const Pool& pool, const Block& dateTime, const KeyingMasks& masks = DefaultMasks());
    ~Generator();
    Generator(const Generator&) = default;
    Generator& operator=(const Generator&) = default;

    // One generation step: R := E(V ^ I), V := E(R ^ I); returns R.
    Block Step();
    // Fills count bytes in bit mode or block mode.
    void Fill(std::uint8_t* out, std::size_t count);
    // Clears D, V, I, round keys, tables, the pool and the key.
    void Wipe();

    int BytesPerBlock() const { return bytesPerBlock_; }
    const Pool& MaskedPool() const { return pool_; }
    const std::array<std::uint8_t, 32>& Key() const { return key_; }
    const Block& Seed() const { return v_; }
    const Block& DateTime() const { return d_; }
    const Block& EncryptedDateTime() const { return i_; }

private:
    void FillBits(std::uint8_t* out, std::size_t count);
    void FillBlocks(std::uint8_t* out, std::size_t count);

    Pool pool_;
    std::array<std::uint8_t, 32> key_;
    GostCipher cipher_;
    Block v_{};
    Block d_{};
    Block i_{};
    int bytesPerBlock_ = 1;
};

} // namespace tolvex

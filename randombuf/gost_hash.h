// GOST 34.311-95 (GOST R 34.11-94) hash: 256-bit digest on the GOST 28147-89 cipher.
// All multi-byte values are little-endian: byte 0 of a 256-bit value is its least
// significant byte.
#pragma once

#include <cstdint>

#include "randombuf/gost_cipher.h"

namespace tolvex {

// Streaming hash with a 256-bit result. No virtual destructor: objects are locals.
class THash {
public:
    virtual void Update(const std::uint8_t* data, std::uint32_t length, std::int32_t offset) = 0;
    virtual void Final(std::uint8_t* out) = 0;

protected:
    THash() = default;
    ~THash() = default;
    THash(const THash&) = default;
    THash& operator=(const THash&) = default;

    std::uint8_t h0_[32] = {};
    std::uint32_t lengthHigh_ = 0;
    std::uint32_t lengthLow_ = 0;
    std::uint32_t buffered_ = 0;
    std::uint8_t h_[32] = {};
    std::uint8_t buffer_[32] = {};
};

class TGostHash final : public THash {
public:
    // table: 64 bytes, two 4-bit entries per byte (high nibble first), rows K1..K8;
    // none selects the built-in test parameter set. start: 32 bytes or none (zero).
    explicit TGostHash(const std::uint8_t* table = nullptr, const std::uint8_t* start = nullptr);
    ~TGostHash();

    void Update(const std::uint8_t* data, std::uint32_t length, std::int32_t offset) override;
    void Final(std::uint8_t* out) override;

    // One step of the compression function: h := chi(m, h). Exposed for tests.
    void Step(const std::uint8_t m[32], std::uint8_t h[32]);

private:
    void Compress(const std::uint8_t block[32]);
    void Reset();

    std::uint8_t sigma_[32] = {};
    GostCipher cipher_;
    std::uint8_t k_[4][32] = {};
};

// Digest of one message with the built-in table and a zero start vector.
void GostDigest(const std::uint8_t* data, std::uint32_t length, std::uint8_t out[32]);

} // namespace tolvex

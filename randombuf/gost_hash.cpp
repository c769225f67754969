/*
 * Computes the digest as a stream. Update counts the message bits and cuts the data into 32-byte
 * blocks; Compress adds each block to the running sum sigma_ and mixes it into h_ through Step.
 * Final runs the held-back last block, then the bit length, then the sum, and resets the object
 * for another message. Step uses the member k_ as scratch for its keys, so one object can't serve
 * two threads at once.
 */
#include "randombuf/gost_hash.h"

#include <cstring>

namespace tolvex {
namespace {

// C3 of the step function, byte 0 first.
const std::uint8_t kC3[32] = {
    0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0x00, 0xff, 0xff, 0x00, 0xff,
    0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff, 0x00,
    0x00, 0xff, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0x00, 0xff,
};

// A(Y): 64-bit parts move down by 8 bytes; y1 xor y2 becomes bytes 24..31.
void TransformA(std::uint8_t y[32])
{
    // The xor is saved first because the move overwrites y1; the ranges overlap, hence memmove.
    std::uint8_t top[8];
    for (int i = 0; i < 8; ++i)
        top[i] = y[i] ^ y[8 + i];
    std::memmove(y, y + 8, 24);
    std::memcpy(y + 24, top, 8);
}

// P(Y): output byte 4k + i is input byte 8i + k.
void TransformP(const std::uint8_t in[32], std::uint8_t out[32])
{
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 4; ++i)
            out[4 * k + i] = in[8 * i + k];
}

// psi^n on 16 16-bit words: each application drops word 1 and appends
// w1 ^ w2 ^ w3 ^ w4 ^ w13 ^ w16.
void Psi(std::uint8_t y[32], int n)
{
    // Instead of shifting 16 words n times, new words are appended and the window at n is the
    // result. The array allows n up to 64; each new word may use earlier appended ones, so k must
    // rise.
    std::uint16_t w[16 + 64];
    for (int i = 0; i < 16; ++i)
        w[i] = std::uint16_t(y[2 * i] | y[2 * i + 1] << 8);
    for (int k = 0; k < n; ++k)
        w[16 + k] = w[k] ^ w[k + 1] ^ w[k + 2] ^ w[k + 3] ^ w[k + 12] ^ w[k + 15];
    for (int i = 0; i < 16; ++i) {
        y[2 * i] = std::uint8_t(w[n + i]);
        y[2 * i + 1] = std::uint8_t(w[n + i] >> 8);
    }
}

void Xor32(std::uint8_t* a, const std::uint8_t* b)
{
    for (int i = 0; i < 32; ++i)
        a[i] ^= b[i];
}

} // namespace

TGostHash::TGostHash(const std::uint8_t* table, const std::uint8_t* start)
{
    if (table) {
        std::uint8_t entries[128];
        // A packed byte 0x4a becomes the entries 4 and 10.
        for (int i = 0; i < 64; ++i) {
            entries[2 * i] = table[i] >> 4;
            entries[2 * i + 1] = table[i] & 15;
        }
        cipher_.BuildTables(entries);
    } else {
        cipher_.BuildTables(kTestParamSet);
    }
    if (start) {
        // h0_ keeps the start vector so that Reset can restore h_ for the next message.
        std::memcpy(h0_, start, 32);
        std::memcpy(h_, start, 32);
    }
}

TGostHash::~TGostHash()
{
    SecureZero(h_, sizeof h_);
    SecureZero(buffer_, sizeof buffer_);
    SecureZero(sigma_, sizeof sigma_);
    SecureZero(k_, sizeof k_);
    cipher_.Wipe();
}

void TGostHash::Step(const std::uint8_t m[32], std::uint8_t h[32])
{
    std::uint8_t u[32], v[32], w[32];
    std::memcpy(u, h, 32);
    std::memcpy(v, m, 32);
    // Makes four cipher keys, each P(u ^ v). Between keys u goes through A once and v twice; the
    // constant enters only for the third key, j == 2.
    for (int j = 0; j < 4; ++j) {
        if (j > 0) {
            TransformA(u);
            if (j == 2)
                Xor32(u, kC3);
            TransformA(v);
            TransformA(v);
        }
        for (int i = 0; i < 32; ++i)
            w[i] = u[i] ^ v[i];
        TransformP(w, k_[j]);
    }
    std::uint8_t s[32];
    cipher_.EncryptFour(k_, h, s);
    Psi(s, 12);
    // Both m and the old h are still needed after encryption, so the work is done in s and h is
    // overwritten last.
    Xor32(s, m);
    Psi(s, 1);
    Xor32(s, h);
    Psi(s, 61);
    std::memcpy(h, s, 32);
}

void TGostHash::Compress(const std::uint8_t block[32])
{
    unsigned carry = 0;
    // Adds as 256-bit numbers from the low byte up: ff + 01 leaves 00 and carries 1. The carry out
    // of byte 31 is dropped.
    for (int i = 0; i < 32; ++i) {
        carry += unsigned(sigma_[i]) + block[i];
        sigma_[i] = std::uint8_t(carry);
        carry >>= 8;
    }
    Step(block, h_);
}

void TGostHash::Update(const std::uint8_t* data, std::uint32_t length, std::int32_t offset)
{
    // The 64-bit bit count is kept in two words: 0x20000000 bytes shift to 0 in the low word, and
    // length >> 29 adds 1 to the high one. A low sum smaller than its addend means it wrapped.
    const std::uint32_t bitsLow = length << 3;
    lengthLow_ += bitsLow;
    lengthHigh_ += (lengthLow_ < bitsLow ? 1u : 0u) + (length >> 29);
    if (length == 0)
        return;
    const std::uint8_t* p = data + offset;
    std::uint32_t left = length;
    if (buffered_ > 0) {
        const std::uint32_t take = left < 32 - buffered_ ? left : 32 - buffered_;
        std::memcpy(buffer_ + buffered_, p, take);
        buffered_ += take;
        p += take;
        left -= take;
    }
    // A full buffer is compressed only when more data follows, so Final has the last block to
    // itself. For 64 bytes, the first 32 are compressed and the other 32 wait. Zeroing the buffer
    // provides the padding of a short last block.
    if (buffered_ == 32 && left > 0) {
        Compress(buffer_);
        std::memset(buffer_, 0, 32);
        buffered_ = 0;
    }
    for (; left > 32; left -= 32, p += 32)
        Compress(p);
    if (left > 0) {
        std::memcpy(buffer_, p, left);
        buffered_ = left;
    }
}

void TGostHash::Final(std::uint8_t* out)
{
    Compress(buffer_);
    std::uint8_t l[32] = {};
    StoreLe32(l, lengthLow_);
    StoreLe32(l + 4, lengthHigh_);
    // The length goes straight to Step, not through Compress, so it stays out of the sum used
    // next.
    Step(l, h_);
    Step(sigma_, h_);
    std::memcpy(out, h_, 32);
    Reset();
}

void TGostHash::Reset()
{
    // The cipher tables are left in place, so the next message needs no rebuilding.
    lengthHigh_ = lengthLow_ = buffered_ = 0;
    std::memset(buffer_, 0, sizeof buffer_);
    std::memset(sigma_, 0, sizeof sigma_);
    std::memcpy(h_, h0_, 32);
}

void GostDigest(const std::uint8_t* data, std::uint32_t length, std::uint8_t out[32])
{
    TGostHash hash;
    hash.Update(data, length, 0);
    hash.Final(out);
}

} // namespace tolvex

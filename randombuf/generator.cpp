#include "randombuf/generator.h"

#include <cmath>
#include <cstring>

#include "randombuf/gost_hash.h"

namespace tolvex {

const KeyingMasks& DefaultMasks()
{
    static const KeyingMasks masks = {
        {0x5a, 0x3c, 0x96, 0xe1, 0x27, 0xb4, 0x6d, 0x08, 0xc3, 0x71, 0x1f, 0x9e, 0x42,
         0xd5, 0x8b, 0x60, 0x34, 0xaf, 0x0e, 0x79, 0xe6, 0x13, 0xc8, 0x5d, 0x92, 0x2b,
         0xf0, 0x47, 0xbd, 0x84, 0x39, 0x6a, 0xa5, 0x1c, 0xd2, 0x7f, 0x03, 0xe8, 0x56,
         0x9b, 0x2e, 0xc1, 0x74, 0x0d, 0xb8, 0x65, 0xfa, 0x31, 0x8e, 0x49, 0x17, 0xdc,
         0x62, 0xa3, 0x3f, 0xf4, 0x0b, 0x98, 0x4e, 0xe5, 0x26, 0xb1, 0x7c, 0xc9},
        {0xa7, 0x4d, 0x19, 0xf2, 0x6e, 0x35, 0xc0, 0x8b},
    };
    return masks;
}

Block DateTimeVector(std::time_t t)
{
    Block d{};
    StoreLe32(d.data(), std::uint32_t(t));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return d;
    // Day 15 at 10:30:05 packs to 0x0f0a1e05, stored as bytes 05 1e 0a 0f.
    const std::uint32_t word = std::uint32_t(local.tm_mday) << 24 |
                               std::uint32_t(local.tm_hour) << 16 |
                               std::uint32_t(local.tm_min) << 8 | std::uint32_t(local.tm_sec);
    StoreLe32(d.data() + 4, word);
    return d;
}

double PoolEntropy(const Pool& pool)
{
    int bins[16] = {};
    for (std::uint8_t b : pool) {
        ++bins[b & 15];
        ++bins[b >> 4];
    }
    double sum = 0;
    for (int c : bins) {
        // An empty bin would give 0 times log(0), which is NaN. With 8 nibbles in each bin, p is
        // 1/16, the terms sum to -4 and the result is 1.
        if (c == 0)
            continue;
        const double p = c / 128.0;
        sum += p * (std::log(p) / std::log(2.0));
    }
    return -sum / 4;
}

int BytesPerBlockFor(const Pool& pool)
{
    const int n = int(64 * PoolEntropy(pool));
    // An n of 64 gives 5 bytes and 32 gives 2; below 12 the quotient is 0 and becomes 1.
    const int bytes = n / 12;
    return bytes == 0 ? 1 : bytes;
}

Generator::Generator(const Pool& pool, const Block& dateTime, const KeyingMasks& masks)
    : pool_(pool)
{
    // Masking comes first because the key, V and the entropy estimate are all taken from the
    // masked pool.
    for (std::size_t i = 0; i < pool_.size(); ++i)
        pool_[i] ^= masks.pool[i];
    GostDigest(pool_.data(), std::uint32_t(pool_.size()), key_.data());
    // Each V byte collects eight pool bytes; v_[0] takes bytes 0, 8 and so on up to 56.
    for (std::size_t i = 0; i < pool_.size(); ++i)
        v_[i % 8] ^= pool_[i];
    for (std::size_t i = 0; i < v_.size(); ++i)
        v_[i] ^= masks.seed[i];
    d_ = dateTime;
    cipher_.BuildTables(kTestParamSet);
    cipher_.LoadKey(key_.data());
    cipher_.Encrypt(d_.data(), i_.data());
    bytesPerBlock_ = BytesPerBlockFor(pool_);
}

Generator::~Generator()
{
    Wipe();
}

Block Generator::Step()
{
    Block x, r;
    for (int k = 0; k < 8; ++k)
        x[k] = v_[k] ^ i_[k];
    cipher_.Encrypt(x.data(), r.data());
    for (int k = 0; k < 8; ++k)
        x[k] = r[k] ^ i_[k];
    cipher_.Encrypt(x.data(), v_.data());
    SecureZero(x.data(), x.size());
    return r;
}

void Generator::Fill(std::uint8_t* out, std::size_t count)
{
    if (bytesPerBlock_ <= 1)
        FillBits(out, count);
    else
        FillBlocks(out, count);
}

void Generator::FillBits(std::uint8_t* out, std::size_t count)
{
    for (std::size_t n = 0; n < count; ++n) {
        std::uint8_t byte = 0;
        for (int j = 0; j < 8; ++j)
            byte |= std::uint8_t((Step()[0] & 1) << j);
        out[n] = byte;
    }
}

void Generator::FillBlocks(std::uint8_t* out, std::size_t count)
{
    const std::size_t per = std::size_t(bytesPerBlock_);
    for (std::size_t written = 0; written < count;) {
        Block r = Step();
        // The last block is cut to what is left: 32 bytes at 5 per block take six full shares and
        // one of 2. Unused block bytes are dropped, not kept for the next call.
        const std::size_t take = per < count - written ? per : count - written;
        std::memcpy(out + written, r.data(), take);
        written += take;
        SecureZero(r.data(), r.size());
    }
}

void Generator::Wipe()
{
    SecureZero(d_.data(), d_.size());
    SecureZero(v_.data(), v_.size());
    SecureZero(i_.data(), i_.size());
    SecureZero(pool_.data(), pool_.size());
    SecureZero(key_.data(), key_.size());
    cipher_.Wipe();
}

} // namespace tolvex

// The library-wide state set up from a fixed pool and date-time: its calls against the
// generator worked out with the independent hash and cipher, and the FIPS 140-2 monobit
// and poker tests on its stream.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "randombuf/library_state.h"
#include "support.h"

using namespace tolvex;
using namespace tolvex_test;

namespace {

const Block kDateTime = {0x00, 0xf1, 0x53, 0x65, 0x14, 0x0d, 0x16, 0x0e};

// A masked pool for each mode the entropy estimate can choose.
struct Mode {
    const char* name;
    std::vector<int> nibbleCounts;
    int bytesPerBlock;
};
const Mode kModes[] = {
    {"bit mode", {128}, 1},
    {"2 bytes per block", {32, 32, 32, 32}, 2},
    {"3 bytes per block", {26, 26, 26, 25, 25}, 3},
    {"4 bytes per block", {16, 16, 16, 16, 16, 16, 16, 16}, 4},
    {"5 bytes per block", std::vector<int>(16, 8), 5},
};

// The raw pool that the library's keying masks into the mode's pool.
Pool RawPoolFor(const Mode& mode)
{
    const Pool masked = PoolWithNibbleCounts(mode.nibbleCounts);
    Pool raw;
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = masked[i] ^ DefaultMasks().pool[i];
    return raw;
}

// The generator of a masked pool and a date-time vector, worked with the independent
// hash and cipher.
class ReferenceGenerator {
public:
    ReferenceGenerator(const Pool& masked, const Block& dateTime, int bytesPerBlock)
        : key_(ReferenceDigest(masked.data(), masked.size())), v_(DefaultMasks().seed),
          bytesPerBlock_(bytesPerBlock)
    {
        for (std::size_t i = 0; i < masked.size(); ++i)
            v_[i % 8] ^= masked[i];
        i_ = ReferenceEncrypt(key_.data(), dateTime.data());
    }

    // Appends one fill of count bytes.
    void Fill(std::vector<std::uint8_t>& out, std::size_t count)
    {
        const std::size_t end = out.size() + count;
        while (out.size() < end) {
            if (bytesPerBlock_ == 1) {
                std::uint8_t byte = 0;
                for (int j = 0; j < 8; ++j)
                    byte |= std::uint8_t((Step()[0] & 1) << j);
                out.push_back(byte);
                continue;
            }
            const Block r = Step();
            for (int k = 0; k < bytesPerBlock_ && out.size() < end; ++k)
                out.push_back(r[k]);
        }
    }

private:
    Block Step()
    {
        Block x;
        for (int k = 0; k < 8; ++k)
            x[k] = v_[k] ^ i_[k];
        const Block r = ReferenceEncrypt(key_.data(), x.data());
        for (int k = 0; k < 8; ++k)
            x[k] = r[k] ^ i_[k];
        v_ = ReferenceEncrypt(key_.data(), x.data());
        return r;
    }

    std::array<std::uint8_t, 32> key_;
    Block v_;
    Block i_{};
    int bytesPerBlock_;
};

std::vector<std::uint8_t> Calls(LibraryState& state, std::size_t calls)
{
    std::vector<std::uint8_t> out(128 * calls);
    for (std::size_t c = 0; c < calls; ++c)
        state.GetBuffer(out.data() + 128 * c);
    return out;
}

} // namespace

TEST(TolvexLibraryState, CallsInARowContinueTheOneGenerator)
{
    const std::size_t calls = 6;
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        LibraryState state;
        state.SetUpFrom(RawPoolFor(mode), kDateTime);
        ReferenceGenerator reference(PoolWithNibbleCounts(mode.nibbleCounts), kDateTime, mode.bytesPerBlock);
        std::vector<std::uint8_t> expected;
        // Where the bytes per block divide 128 the calls give one fill of all their bytes;
        // otherwise each call's last block has bytes left over that no call hands out.
        if (128 % mode.bytesPerBlock == 0) {
            reference.Fill(expected, 128 * calls);
        } else {
            for (std::size_t c = 0; c < calls; ++c)
                reference.Fill(expected, 128);
        }
        EXPECT_EQ(Hex(Calls(state, calls)), Hex(expected));
    }
}

// FIPS 140-2 on blocks of 20 000 bits: the count of ones, and the poker statistic of the
// 5 000 four-bit segments.
TEST(TolvexLibraryState, StreamPassesTheMonobitAndPokerTests)
{
    const std::size_t blockBytes = 2500;
    const std::size_t blocks = 4;
    for (const Mode& mode : kModes) {
        SCOPED_TRACE(mode.name);
        LibraryState state;
        state.SetUpFrom(RawPoolFor(mode), kDateTime);
        const auto stream = Calls(state, (blocks * blockBytes + 127) / 128);
        for (std::size_t b = 0; b < blocks; ++b) {
            SCOPED_TRACE(testing::Message() << "block " << b);
            int ones = 0;
            double segments[16] = {};
            for (std::size_t i = b * blockBytes; i < (b + 1) * blockBytes; ++i) {
                ones += std::popcount(stream[i]);
                ++segments[stream[i] & 15];
                ++segments[stream[i] >> 4];
            }
            double squares = 0;
            for (double f : segments)
                squares += f * f;
            const double poker = 16.0 / 5000 * squares - 5000;
            EXPECT_GT(ones, 9725);
            EXPECT_LT(ones, 10275);
            EXPECT_GT(poker, 2.16);
            EXPECT_LT(poker, 46.17);
        }
    }
}

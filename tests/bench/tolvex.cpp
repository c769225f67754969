// Tolvex: hash throughput beside libgcrypt's GOST R 34.11-94, and GetRandomBuffer calls
// from 1 to 8 threads at once (items per second: the total of all threads).
#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdint>
#include <vector>

#include "randombuf/gost_hash.h"
#include "randombuf/tolvex.h"

namespace {

// A fixed pattern, so both hashes get identical input in every run: the first bytes are 7, 138 and
// 13 (269 modulo 256).
std::vector<std::uint8_t> Message(std::size_t n)
{
    std::vector<std::uint8_t> m(n);
    for (std::size_t i = 0; i < n; ++i)
        m[i] = std::uint8_t(i * 131 + 7);
    return m;
}

void BM_TolvexHash(benchmark::State& state)
{
    // Built before the loop, so only the hashing is timed.
    const auto m = Message(std::size_t(state.range(0)));
    std::uint8_t out[32];
    for (auto _ : state) {
        tolvex::GostDigest(m.data(), std::uint32_t(m.size()), out);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_GcryptHash(benchmark::State& state)
{
    // libgcrypt expects this call before its other functions, as it initializes the library.
    gcry_check_version(nullptr);
    const auto m = Message(std::size_t(state.range(0)));
    std::uint8_t out[32];
    for (auto _ : state) {
        gcry_md_hash_buffer(GCRY_MD_GOSTR3411_94, out, m.data(), m.size());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * state.range(0));
}

void BM_GetRandomBuffer(benchmark::State& state)
{
    // Each thread runs this function with a buffer of its own, so threads can hold each other up
    // only inside GetRandomBuffer.
    unsigned char buf[128];
    for (auto _ : state) {
        GetRandomBuffer(buf);
        benchmark::DoNotOptimize(buf);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}

} // namespace

BENCHMARK(BM_TolvexHash)->Arg(64)->Arg(1024)->Arg(65536);
BENCHMARK(BM_GcryptHash)->Arg(64)->Arg(1024)->Arg(65536);
// Runs with 1, 2, 4 and 8 threads. Wall time makes the rate that of all threads together.
BENCHMARK(BM_GetRandomBuffer)->ThreadRange(1, 8)->UseRealTime();

BENCHMARK_MAIN();

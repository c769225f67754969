// A 1 MiB flash read from the simulator over a pseudo-terminal, block by block as the
// flash memory window reads (F1h, hexadecimal decode, append to the dump file). Reports
// bytes per second and the share of the time the same frames take on the wire at 115200
// baud (10 bits a byte).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>

#include "link/link.h"
#include "link/reply.h"
#include "sim/simulator.h"
#include "status/flash_dump.h"
#include "support/fake_link_host.h"

namespace {

constexpr int64_t kBytes = int64_t{1} << 20;
constexpr double kBitsPerSecond = 115200.0;

void BM_FlashRead1MiB(benchmark::State& state) {
  sim::Register reg;
  sim::PtyServer server(reg);
  testsupport::FakeLinkHost host;
  qzlink::Link link(&host);
  QTemporaryDir dir;
  if (!server.ok() || !dir.isValid() || link.OpenPort(server.SlavePath(), 115200) < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  link.SetRetryCount(0);
  double wireSeconds = 0;
  double elapsedSeconds = 0;
  int64_t faults = 0;
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    status::DumpTarget file;
    file.Begin(dir.filePath(QStringLiteral("flash_0_1048576.bin")));
    int64_t received = 0;
    while (received < kBytes) {
      qzlink::TReply* reply = link.SendCommand(0xF1, status::FlashReadData("000000", received));
      if (reply == nullptr || reply->Has(qzlink::StatusTimeout | qzlink::StatusBadChecksum)) {
        ++faults;
        break;
      }
      const int64_t n = std::min(kBytes - received, status::AnnouncedByteCount(reply->Field(0)));
      const status::HexBlock block = status::DecodeHexBlock(reply->Field(1), n);
      if (!block.complete || n <= 0 || !file.Append(block.bytes)) {
        ++faults;
        break;
      }
      received += n;
      wireSeconds += static_cast<double>(reply->SentFrame.size() + reply->ReceivedFrame.size()) * 10.0 / kBitsPerSecond;
      if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
    }
    file.Complete();
    elapsedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
  state.counters["wire_s_per_MiB"] = wireSeconds / static_cast<double>(state.iterations());
  state.counters["share_of_wire_time"] = wireSeconds > 0 ? elapsedSeconds / wireSeconds : 0;
  state.counters["faults"] = static_cast<double>(faults);
  link.ClosePort();
}
BENCHMARK(BM_FlashRead1MiB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

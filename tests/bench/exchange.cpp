// Exchanges per second over a pseudo-terminal with the simulator answering at once.
#include "link/link.h"

#include <benchmark/benchmark.h>

#include <QString>

#include "link/reply.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"

namespace {

using BenchHost = testsupport::FakeLinkHost;

void BM_GetDateTimeExchange(benchmark::State& state) {
  sim::Register reg;
  sim::PtyServer server(reg);
  BenchHost host;
  qzlink::Link link(&host);
  if (!server.ok() || link.OpenPort(server.SlavePath(), 115200) < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  link.SetRetryCount(0);
  int64_t faults = 0;
  for (auto _ : state) {
    qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
    if (!reply || reply->Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum)) ++faults;
    benchmark::DoNotOptimize(reply);
    if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["faults"] = static_cast<double>(faults);
  link.ClosePort();
}
BENCHMARK(BM_GetDateTimeExchange)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

// Exchanges per second over a pseudo-terminal with the simulator answering at once.
#include "link/link.h"

#include <benchmark/benchmark.h>

#include <QString>

#include "link/reply.h"
#include "sim/simulator.h"

namespace {

class BenchHost : public qzlink::LinkHost {
 public:
  int ConnKind() const override { return 1; }
  bool IsConnected() const override { return true; }
  bool NoLogComments() const override { return false; }
  bool OnUsbVcp() const override { return false; }
  QTcpSocket* RelaySocket() override { return nullptr; }
  QString RelayHostText() const override { return {}; }
  QString RelayIdDevText() const override { return {}; }
  QString UsbButtonCaption() const override { return {}; }
  qzlink::LampColor UsbLampColor() const override { return qzlink::LampColor::Red; }
  std::string DefaultAccessPassword() const override { return "000000"; }
  void ShowMessage(const QString&) override {}
  void Terminate() override {}
};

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

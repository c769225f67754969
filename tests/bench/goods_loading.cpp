// Goods lines programmed per second: a list of 1000 records sent with 24h, one after the
// other, over a pseudo-terminal to the simulator, which keeps them in its goods table.
#include "sales/goods_loading.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "link/link.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"

namespace {

constexpr int kLines = 1000;

// The number fills both places of %1, and the third field repeats after 500 records: record 501
// reads "501;Товар номер 501;1.50;1;1;", record 500 has 0.50.
QStringList GoodsList() {
  QStringList records;
  for (int i = 1; i <= kLines; ++i)
    records.append(QStringLiteral("%1;Товар номер %1;%2.50;1;1;").arg(i).arg(i % 500));
  return records;
}

void BM_LoadThousandGoodsLines(benchmark::State& state) {
  sim::Register reg;
  sim::PtyServer server(reg);
  testsupport::FakeLinkHost host;
  qzlink::Link link(&host);
  // LoadGoods is given no link, so the one opened here has to be made the current one first.
  qzlink::ScopedLink current(&link);
  if (!server.ok() || link.OpenPort(server.SlavePath(), 115200) < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  link.SetRetryCount(0);
  const QStringList records = GoodsList();
  int64_t notAccepted = 0;
  for (auto _ : state) {
    const sales::GoodsLoadSummary summary = sales::LoadGoods("135790", records, nullptr);
    notAccepted += summary.notAccepted;
    // Each pass leaves a thousand more requests in the simulator's log, which would otherwise grow
    // for the whole run.
    reg.ClearRequests();
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  state.counters["lines_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kLines), benchmark::Counter::kIsRate);
  state.counters["not_accepted"] = static_cast<double>(notAccepted);
  {
    // The server is still running, so its state is read under the lock; the block releases the
    // lock before the port is closed.
    auto lock = reg.Lock();
    state.counters["goods_kept"] = static_cast<double>(reg.State().sales.goodsPayments.goods.size());
  }
  link.ClosePort();
}
BENCHMARK(BM_LoadThousandGoodsLines)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();

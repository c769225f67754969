// Exchanges per second over a pseudo-terminal with the simulator answering at once, and
// the link's cost per exchange beside a floor: the same pty, simulator and request frame
// with the reply read in blocks without the link. CPU times are those of the calling
// thread (the simulator's thread is not counted).
#include "link/link.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <QString>
#include <string>

#include "link/frame.h"
#include "link/reply.h"
#include "link/serial_transport.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"

namespace {

using BenchHost = testsupport::FakeLinkHost;

constexpr uint8_t kSizedCommand = 0x21;

// A link on a pseudo-terminal that the simulator serves, without resends.
struct PtyLink {
  explicit PtyLink(sim::Register& reg) : server(reg), link(&host) {
    opened = server.ok() && link.OpenPort(server.SlavePath(), 115200) >= 0;
    link.SetRetryCount(0);
  }
  ~PtyLink() { link.ClosePort(); }

  sim::PtyServer server;
  BenchHost host;
  qzlink::Link link;
  bool opened = false;
};

void BM_GetDateTimeExchange(benchmark::State& state) {
  sim::Register reg;
  PtyLink pty(reg);
  if (!pty.opened) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  qzlink::Link& link = pty.link;
  int64_t faults = 0;
  for (auto _ : state) {
    qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
    if (!reply || reply->Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum)) ++faults;
    benchmark::DoNotOptimize(reply);
    if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_GetDateTimeExchange)->UseRealTime()->MinTime(2.0);

// The register answers kSizedCommand with a data text of `bytes` bytes.
void AnswerWithDataOf(sim::Register& reg, int bytes) {
  const std::string data = std::string(static_cast<size_t>(bytes - 1), '7') + ";";
  reg.On(kSizedCommand, [data](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, data); });
}

// Writes the request frame and reads until the reply's ETX, in blocks of whatever is
// there; false on silence or a closed line.
bool BlockExchange(int fd, const std::string& frame, std::string& reply) {
  if (::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return false;
  reply.clear();
  char chunk[512];
  while (reply.empty() || static_cast<uint8_t>(reply.back()) != sim::ETX) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 1000) <= 0) return false;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    reply.append(chunk, static_cast<size_t>(n));
  }
  return true;
}

double ThreadCpuUs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double WallUs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// One link exchange, then the floor on the same port and simulator: the same request
// frame written on the link's own descriptor and the reply read in blocks. The counters
// give each one's CPU and wall time per exchange and the ratio of the CPU times.
void BM_LinkBesideBlockReadFloor(benchmark::State& state) {
  const auto dataBytes = static_cast<size_t>(state.range(0));
  sim::Register reg;
  AnswerWithDataOf(reg, static_cast<int>(dataBytes));
  PtyLink pty(reg);
  if (!pty.opened) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  qzlink::Link& link = pty.link;
  const int fd = link.Serial().Handle();
  // The link's first frame: counter 1, SEQ byte 21h.
  const std::string frame = qzlink::BuildRequestFrame(1, kSizedCommand, "000000;");
  std::string block;
  double linkCpu = 0, floorCpu = 0, linkWall = 0, floorWall = 0;
  int64_t faults = 0;
  for (auto _ : state) {
    const double cpu0 = ThreadCpuUs(), wall0 = WallUs();
    qzlink::TReply* reply = link.SendCommand(kSizedCommand, "000000;");
    const double cpu1 = ThreadCpuUs(), wall1 = WallUs();
    const bool floorOk = BlockExchange(fd, frame, block);
    const double cpu2 = ThreadCpuUs(), wall2 = WallUs();
    if (!reply || reply->Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum) ||
        reply->Data.size() != dataBytes || !floorOk)
      ++faults;
    benchmark::DoNotOptimize(reply);
    linkCpu += cpu1 - cpu0;
    floorCpu += cpu2 - cpu1;
    linkWall += wall1 - wall0;
    floorWall += wall2 - wall1;
    if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
  }
  using benchmark::Counter;
  state.counters["link_cpu_us"] = Counter(linkCpu, Counter::kAvgIterations);
  state.counters["floor_cpu_us"] = Counter(floorCpu, Counter::kAvgIterations);
  state.counters["cpu_ratio"] = floorCpu > 0 ? linkCpu / floorCpu : 0;
  state.counters["link_us"] = Counter(linkWall, Counter::kAvgIterations);
  state.counters["floor_us"] = Counter(floorWall, Counter::kAvgIterations);
  state.counters["faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_LinkBesideBlockReadFloor)->Arg(12)->Arg(200)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

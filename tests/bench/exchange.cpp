// Exchanges per second over a pseudo-terminal with the simulator answering at once.
// BM_LinkExchange and BM_BlockReadFloor run side by side at a reply data length: the link
// against the same pty, simulator and request frame written and the reply read in blocks
// without the link. Their CPU time per iteration is the CPU of one exchange on the
// calling thread (the simulator's thread is not counted).
#include "link/link.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QString>
#include <string>

#include "link/frame.h"
#include "link/reply.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"

namespace {

using BenchHost = testsupport::FakeLinkHost;

constexpr uint8_t kSizedCommand = 0x21;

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

// The register answers kSizedCommand with a data text of `bytes` bytes.
void AnswerWithDataOf(sim::Register& reg, int bytes) {
  const std::string data = std::string(static_cast<size_t>(bytes - 1), '7') + ";";
  reg.On(kSizedCommand, [data](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, data); });
}

void BM_LinkExchange(benchmark::State& state) {
  sim::Register reg;
  AnswerWithDataOf(reg, static_cast<int>(state.range(0)));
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
    qzlink::TReply* reply = link.SendCommand(kSizedCommand, "000000;");
    if (!reply || reply->Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum) ||
        reply->Data.size() != static_cast<size_t>(state.range(0)))
      ++faults;
    benchmark::DoNotOptimize(reply);
    if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["faults"] = static_cast<double>(faults);
  link.ClosePort();
}
BENCHMARK(BM_LinkExchange)->Arg(12)->Arg(200)->UseRealTime()->MinTime(2.0);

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

void BM_BlockReadFloor(benchmark::State& state) {
  sim::Register reg;
  AnswerWithDataOf(reg, static_cast<int>(state.range(0)));
  sim::PtyServer server(reg);
  const int fd = server.ok() ? ::open(server.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC) : -1;
  if (fd < 0) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  termios tio{};
  tcgetattr(fd, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd, TCSANOW, &tio);
  // The link's first frame: counter 1, SEQ byte 21h.
  const std::string frame = qzlink::BuildRequestFrame(1, kSizedCommand, "000000;");
  std::string reply;
  int64_t faults = 0;
  for (auto _ : state) {
    if (!BlockExchange(fd, frame, reply)) ++faults;
    benchmark::DoNotOptimize(reply);
    if ((reg.RequestCount() & 1023) == 0) reg.ClearRequests();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["faults"] = static_cast<double>(faults);
  ::close(fd);
}
BENCHMARK(BM_BlockReadFloor)->Arg(12)->Arg(200)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();

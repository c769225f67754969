// quorza-sim: a simulated register on a pseudo-terminal, for trying the program by hand.
#include <csignal>
#include <cstdio>
#include <thread>

#include "sim/simulator.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
}  // namespace

int main() {
  sim::Register reg;
  sim::PtyServer server(reg);
  if (!server.ok()) {
    std::fprintf(stderr, "quorza-sim: cannot open a pseudo-terminal\n");
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", server.SlavePath().c_str());
  std::fflush(stdout);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.Stop();
  return 0;
}

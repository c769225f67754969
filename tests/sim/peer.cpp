// The peers a test's clock waits for.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <vector>

#include "sim/simulator.h"

namespace sim {

namespace {

std::mutex g_mutex;

// Built on the first call, so a peer may enlist whatever the order in which global objects are
// constructed.
std::vector<Peer*>& Enlisted() {
  static std::vector<Peer*> peers;
  return peers;
}

}  // namespace

void Peer::Enlist() {
  std::lock_guard<std::mutex> lock(g_mutex);
  Enlisted().push_back(this);
}

void Peer::Delist() {
  std::lock_guard<std::mutex> lock(g_mutex);
  std::erase(Enlisted(), this);
}

// Checks at least once, even with a watchdog of 0. The lock stays held while the peers are asked,
// so Delist cannot return in the middle of a round.
bool WaitUntilSettled(int watchdogMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchdogMs);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      if (std::all_of(Enlisted().begin(), Enlisted().end(), [](Peer* peer) { return peer->Settled(); })) return true;
    }
    if (std::chrono::steady_clock::now() >= until) return false;
    ::poll(nullptr, 0, 1);
  }
}

}  // namespace sim

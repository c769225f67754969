// Shared pieces of the relay tests: a fake main window holding the relay socket, a
// simulated register behind a relay server on 127.0.0.1, and a short clock.
#pragma once

#include "link/relay_transport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/link_host.h"
#include "platform/clock.h"
#include "sim/relay_server.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"
#include "support/settling_clock.h"

namespace relaytest {

inline constexpr int kSettleMs = 5000;  // upper bound on waiting for the server thread

inline sim::Fault SimFault(sim::Fault::Kind kind, const std::string& raw = {}) {
  sim::Fault fault{};
  fault.kind = kind;
  fault.raw = raw;
  return fault;
}

inline sim::RelayFault Relay(sim::RelayFault::Kind kind, size_t splitAt = 10) {
  sim::RelayFault fault{};
  fault.kind = kind;
  fault.splitAt = splitAt;
  return fault;
}

// The main window of a relay connection, with its own socket.
class FakeHost : public testsupport::FakeLinkHost {
 public:
  FakeHost() {
    kind = 3;
    noComments = true;
    relaySocket = &socket;
    hostText = QStringLiteral("127.0.0.1");
    idDevText = QStringLiteral("000000001");
    port = 0;
    usbConnected = false;
    password = "0000";
  }
  QTcpSocket socket;
};

// The short clock, with a hook that runs at every pause (not at I/O waits).
class TestClock : public testsupport::SettlingClock {
 public:
  TestClock() : SettlingClock(50) {}
  void Sleep(int ms) override {
    if (onSleep) onSleep();
    SettlingClock::Sleep(ms);
  }
  std::function<void()> onSleep;
};

class RelayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();

  void SetUp() override;
  void TearDown() override;

  // Connects the socket and announces the ID_DEV as the main window does at connect;
  // true when the relay answered "Ready".
  bool ConnectAndAnnounce();
  // The reply the register gives to a request with this sequence byte and code.
  std::string ReplyTo(uint8_t seq, uint8_t cmd) const;
  // Blocks until at least n bytes wait unread on the client's socket (the server has
  // sent them, but loopback delivery need not be immediate).
  bool WaitForIncoming(size_t n);
  // Every byte the transport delivers until it has none.
  std::string FetchAll();

  TestClock clock_;
  std::unique_ptr<platform::ScopedClock> scopedClock_;
  sim::Register reg_;
  sim::RelayServer server_;
  FakeHost host_;
  std::unique_ptr<qzlink::RelayTransport> transport_;
};

}  // namespace relaytest

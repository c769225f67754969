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

class FakeHost : public qzlink::LinkHost {
 public:
  int ConnKind() const override { return 3; }
  bool IsConnected() const override { return connected; }
  bool NoLogComments() const override { return true; }
  bool OnUsbVcp() const override { return false; }
  QTcpSocket* RelaySocket() override { return &socket; }
  QString RelayHostText() const override { return hostText; }
  QString RelayIdDevText() const override { return idDevText; }
  quint16 RelayPort() const override { return port; }
  QString UsbButtonCaption() const override { return QString(); }
  qzlink::LampColor UsbLampColor() const override { return qzlink::LampColor::Red; }
  std::string DefaultAccessPassword() const override { return "0000"; }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
  void Terminate() override { terminated = true; }

  QTcpSocket socket;
  QString hostText = QStringLiteral("127.0.0.1");
  QString idDevText = QStringLiteral("000000001");
  quint16 port = 0;
  bool connected = true;
  bool terminated = false;
  std::vector<QString> messages;
};

// The short clock, with a hook that runs at every pause (not at I/O waits).
class TestClock : public platform::ScaledClock {
 public:
  TestClock() : platform::ScaledClock(50) {}
  void Sleep(int ms) override {
    if (onSleep) onSleep();
    platform::ScaledClock::Sleep(ms);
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

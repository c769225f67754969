// A link over a pseudo-terminal to the register simulator, with a fake main window.
#pragma once

#include "link/link.h"

#include <gtest/gtest.h>

#include <QString>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "link/protocol_log.h"
#include "link/reply.h"
#include "link/serial_transport.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "sim/simulator.h"
#include "support/fake_link_host.h"
#include "support/settling_clock.h"

namespace exchange_test {

using FakeHost = testsupport::FakeLinkHost;

// Runs the test in a temporary working directory (the protocol log lands there).
class TempWorkDir {
 public:
  TempWorkDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path().toStdString()); }
  ~TempWorkDir() { std::filesystem::current_path(old_); }
  std::string File(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

 private:
  QTemporaryDir dir_;
  std::filesystem::path old_;
};

std::string ReadFile(const std::string& path);

class PtyLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<sim::PtyServer>(reg);
    ASSERT_TRUE(server->ok());
  }
  void TearDown() override {
    link.ClosePort();
    if (server) server->Stop();
  }
  // Opens the simulator's port on the test's link.
  void Open() { ASSERT_GE(link.OpenPort(server->SlavePath(), 115200), 0); }
  std::vector<sim::Request> Requests() const { return reg.Requests(); }

  // Reads of 10 ms, so that 50 empty reads are half a second.
  testsupport::SettlingClock clock{10};
  platform::ScopedClock scopedClock{&clock};
  TempWorkDir workDir;
  sim::Register reg;
  std::unique_ptr<sim::PtyServer> server;
  FakeHost host;
  qzlink::Link link{&host};
};

// Windows-1251 bytes of a UTF-8 literal.
inline std::string W(const char* utf8) { return platform::Utf8ToCp1251(utf8); }

}  // namespace exchange_test

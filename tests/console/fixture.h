// Every window of the program in a temporary working folder, the serial link open on a
// pseudo-terminal to the register simulator, a short clock and a scripted presenter.
#pragma once

#include "console/command_test_window.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "sim/simulator.h"
#include "support/workspace.h"
#include "ui/scripted_presenter.h"

namespace consoletest {

class CommandWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString IniFile() const { return ws_.IniFile(); }
  void WriteIni(const QByteArray& content) const { ASSERT_TRUE(ws_.WriteIni(content)); }
  QByteArray ReadIni() const { return ws_.ReadIni(); }
  // The requests the simulator has seen since the last call, and forgets them.
  std::vector<sim::Request> TakeRequests();

  testsupport::Workspace ws_;
  platform::ScaledClock clock_;
  std::unique_ptr<platform::ScopedClock> scopedClock_;
  std::unique_ptr<ui::ScriptedPresenter> presenter_;
  sim::Register reg_;
  std::unique_ptr<sim::PtyServer> server_;
  bool created_ = false;
};

// Windows-1251 bytes of a UTF-8 literal.
std::string Cp(const char* utf8);

}  // namespace consoletest

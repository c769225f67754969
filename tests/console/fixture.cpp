/*
 * Prepares a console test's surroundings and takes them down again. The configuration, clock and
 * presenter are in place before the windows are created, and the simulator is running before the
 * port opens on its pseudo-terminal. Teardown closes the port before it stops the simulator.
 */
#include "fixture.h"

#include <QDir>
#include <QFile>

#include "app/application.h"
#include "app/main_window.h"
#include "app/session_state.h"
#include "app/usb_probe.h"
#include "app/windows.h"
#include "platform/cp1251.h"

namespace consoletest {

void CommandWindowTest::SetUp() {
  ASSERT_TRUE(ws_.ok());
  WriteIni("[Communication]\r\nAccessPassword=123456\r\n");
  scopedClock_ = std::make_unique<platform::ScopedClock>(&clock_);
  presenter_ = std::make_unique<ui::ScriptedPresenter>();
  app::ClearTerminateRequest();
  app::SetUsbProbe([] { return false; });
  ASSERT_TRUE(app::CreateWindows(app::WindowRegistry()));
  created_ = true;
  ASSERT_NE(Form14, nullptr);
  server_ = std::make_unique<sim::PtyServer>(reg_);
  ASSERT_TRUE(server_->ok());
  ASSERT_GE(qzlink::OpenPort(server_->SlavePath(), 115200), 0);
  Form1->SetConnKind(1);
  Form1->SetIsConnected(true);
}

void CommandWindowTest::TearDown() {
  qzlink::ClosePort();
  if (server_) server_->Stop();
  server_.reset();
  // GoogleTest calls TearDown even when an ASSERT ended SetUp early, so windows that were not
  // created must not be destroyed.
  if (created_) app::DestroyWindows(app::WindowRegistry());
  app::SetUsbProbe(nullptr);
  app::ClearTerminateRequest();
  presenter_.reset();
  scopedClock_.reset();
}


// Hands over the requests and empties the log, so each call covers only what came since the last
// one.
std::vector<sim::Request> CommandWindowTest::TakeRequests() {
  std::vector<sim::Request> seen = reg_.Requests();
  reg_.ClearRequests();
  return seen;
}

std::string Cp(const char* utf8) { return platform::Utf8ToCp1251(utf8); }

}  // namespace consoletest

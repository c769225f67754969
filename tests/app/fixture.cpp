/*
 * Swaps in the test clock, presenter, port list and device tree before the windows exist, and
 * removes them after the windows are gone. CreateWindows relies on SetUp having run, and
 * ShowAndActivate on the Form1 that CreateWindows makes. TearDown destroys the windows first and
 * then takes the replacements away in the reverse order of SetUp.
 */
#include "fixture.h"

#include <QDir>
#include <QFile>

#include "app/application.h"
#include "session/session_state.h"
#include "app/usb_probe.h"
#include "app/windows.h"
#include "ui/presenter.h"

namespace apptest {

void MainWindowTest::SetUp() {
  ASSERT_TRUE(ws_.ok());
  scopedClock_ = std::make_unique<platform::ScopedClock>(&clock_);
  presenter_ = std::make_unique<ui::ScriptedPresenter>();
  scopedPorts_ = std::make_unique<platform::ScopedPortList>(&ports_);
  tree_ = std::make_unique<platform::SysfsDeviceTree>(sysfs_.root());
  scopedTree_ = std::make_unique<platform::ScopedDeviceTree>(tree_.get());
  session::State().UsbVcpName.clear();
  app::ClearTerminateRequest();
}

void MainWindowTest::TearDown() {
  if (created_) app::DestroyWindows(app::WindowRegistry());
  app::SetUsbProbe(nullptr);
  app::SetExceptionHandler(nullptr);
  app::ClearTerminateRequest();
  scopedTree_.reset();
  scopedPorts_.reset();
  presenter_.reset();
  scopedClock_.reset();
}

void MainWindowTest::CreateWindows(bool usbFound) {
  // Captured by value, because the probe stays installed after this call returns, until TearDown
  // clears it.
  app::SetUsbProbe([usbFound] { return usbFound; });
  ASSERT_TRUE(app::CreateWindows(app::WindowRegistry()));
  created_ = true;
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form2, nullptr);
}

void MainWindowTest::ShowAndActivate() {
  Form1->show();
  ui::ProcessMessages();
}


platform::SysfsDeviceTree& MainWindowTest::Tree() { return *tree_; }

}  // namespace apptest

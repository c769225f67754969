#include "fixture.h"

#include <QDir>
#include <QFile>

#include "app/application.h"
#include "app/session_state.h"
#include "app/usb_probe.h"
#include "app/windows.h"
#include "ui/presenter.h"

namespace apptest {

void MainWindowTest::SetUp() {
  ASSERT_TRUE(work_.isValid());
  oldCwd_ = QDir::currentPath();
  QDir::setCurrent(work_.path());
  oldXdg_ = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  scopedClock_ = std::make_unique<platform::ScopedClock>(&clock_);
  presenter_ = std::make_unique<ui::ScriptedPresenter>();
  scopedPorts_ = std::make_unique<platform::ScopedPortList>(&ports_);
  tree_ = std::make_unique<platform::SysfsDeviceTree>(sysfs_.root());
  scopedTree_ = std::make_unique<platform::ScopedDeviceTree>(tree_.get());
  app::UsbVcpName.clear();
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
  QDir::setCurrent(oldCwd_);
  if (oldXdg_.isEmpty()) {
    qunsetenv("XDG_CONFIG_HOME");
  } else {
    qputenv("XDG_CONFIG_HOME", oldXdg_);
  }
}

void MainWindowTest::CreateWindows(bool usbFound) {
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

QString MainWindowTest::WorkPath(const QString& name) const { return work_.path() + QLatin1Char('/') + name; }

void MainWindowTest::WriteIni(const QByteArray& content) const {
  QFile file(IniFile());
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

QByteArray MainWindowTest::ReadIni() const {
  QFile file(IniFile());
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.readAll();
}

platform::SysfsDeviceTree& MainWindowTest::Tree() { return *tree_; }

}  // namespace apptest

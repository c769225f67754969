// The real main window in a temporary working folder, with a short clock, a scripted
// presenter, a fixed port list, a sysfs-like device tree and an injected USB probe.
#pragma once

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>
#include <memory>

#include "fake_sysfs.h"
#include "platform/clock.h"
#include "platform/ports.h"
#include "platform/vcom.h"
#include "support/settling_clock.h"
#include "support/workspace.h"
#include "ui/scripted_presenter.h"

namespace apptest {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates every window with the USB library found or not.
  void CreateWindows(bool usbFound = true);
  // Shows the main window and lets its activation run.
  void ShowAndActivate();

  QString WorkPath(const QString& name) const { return ws_.Path(name); }
  QString IniFile() const { return ws_.IniFile(); }
  void WriteIni(const QByteArray& content) const { ASSERT_TRUE(ws_.WriteIni(content)); }
  QByteArray ReadIni() const { return ws_.ReadIni(); }
  // The start's notice that qzinit.ini holds no access password.
  QString UnsetPasswordMessage() const {
    return QStringLiteral("Пароль доступа не задан: в файле %1 нет значения [Communication] AccessPassword.\n"
                          "Команды отправляются с пустым паролем.\n"
                          "Впишите в этот файл пароль доступа регистратора:\n[Communication]\nAccessPassword=<пароль>\n"
                          "Окна программы получат новый пароль при следующем запуске, а до тех пор используется "
                          "пароль, введённый в поле пароля самого окна.")
        .arg(IniFile());
  }
  // The device tree in use is the fake sysfs (built before the scan runs).
  platform::SysfsDeviceTree& Tree();

  testsupport::Workspace ws_;
  testsupport::SettlingClock clock_;
  std::unique_ptr<platform::ScopedClock> scopedClock_;
  std::unique_ptr<ui::ScriptedPresenter> presenter_;
  platform::FixedPortList ports_;
  std::unique_ptr<platform::ScopedPortList> scopedPorts_;
  FakeSysfs sysfs_;
  std::unique_ptr<platform::SysfsDeviceTree> tree_;
  std::unique_ptr<platform::ScopedDeviceTree> scopedTree_;
  bool created_ = false;
};

}  // namespace apptest

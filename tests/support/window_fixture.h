// The program's windows, created as at start, talking to the register simulator over a
// pseudo-terminal through a link of their own (so no state leaks between tests), with a
// short clock, a scripted presenter and a temporary working folder. Every window suite
// uses it (header only).
#pragma once

#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "session/session_state.h"
#include "app/usb_probe.h"
#include "app/windows.h"
#include "link/link.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "sim/simulator.h"
#include "ui/presenter.h"
#include "ui/scripted_presenter.h"
#include "support/screenshot.h"
#include "support/settling_clock.h"
#include "support/workspace.h"

namespace windowtest {

// The password the test configuration keeps as the default access password.
inline constexpr const char* kPassword = "135790";

class WindowTest : public ::testing::Test {
 protected:
  // The configuration the windows start with.
  virtual QByteArray InitialIni() const {
    return QByteArray("[Communication]\r\nAccessPassword=") + kPassword + "\r\n";
  }

  void SetUp() override {
    ASSERT_TRUE(ws_.ok());
    WriteIni(InitialIni());
    server_ = std::make_unique<sim::PtyServer>(reg_);
    ASSERT_TRUE(server_->ok());
    presenter_.onModal = [this](QDialog* form) { return RunModal(form); };
    app::SetUsbProbe([] { return false; });
    created_ = true;
    ASSERT_TRUE(app::CreateWindows(app::WindowRegistry()));
    ASSERT_GE(qzlink::OpenPort(server_->SlavePath(), 115200), 0);
    qzlink::SetRetryCount(1);
    Form1->SetConnKind(1);
    Form1->SetIsConnected(true);
  }

  void TearDown() override {
    qzlink::ClosePort();
    if (created_) app::DestroyWindows(app::WindowRegistry());
    app::SetUsbProbe(nullptr);
    app::SetExceptionHandler(nullptr);
    app::ClearTerminateRequest();
    server_->Stop();
  }

  // Opens the link to the simulator again (a window may have closed it), connected.
  void ReopenPort() {
    qzlink::ClosePort();
    ASSERT_GE(qzlink::OpenPort(server_->SlavePath(), 115200), 0);
    Form1->SetConnKind(1);
    Form1->SetIsConnected(true);
    Form1->SetControls();
  }

  void WriteIni(const QByteArray& content) const { ASSERT_TRUE(ws_.WriteIni(content)); }
  QByteArray ReadIni() const { return ws_.ReadIni(); }
  QString IniFile() const { return ws_.IniFile(); }

  // What the test does while a window is shown modally (its activation has run).
  void OnModal(QDialog* form, std::function<void()> action) { modal_[form] = std::move(action); }

  // Shows a window modally, as its menu item or button does, running its action.
  void ShowModal(QDialog* form, std::function<void()> action) {
    OnModal(form, std::move(action));
    ui::ShowModal(form);
  }

  // The objects of the windows shown modally, in order.
  std::vector<QString> ModalsShown() const {
    std::vector<QString> out;
    for (const ui::Shown& s : presenter_.shown)
      if (s.kind == ui::Shown::Modal) out.push_back(s.caption);
    return out;
  }

  // The requests the simulator saw, and the last one.
  std::vector<sim::Request> Requests() const { return reg_.Requests(); }
  // The requests seen since the last call, which are then forgotten.
  std::vector<sim::Request> TakeRequests() {
    std::vector<sim::Request> seen = reg_.Requests();
    reg_.ClearRequests();
    return seen;
  }
  // The command codes of requests, in order; and of those seen since the last call.
  static std::vector<int> Codes(const std::vector<sim::Request>& requests) {
    std::vector<int> codes;
    for (const sim::Request& r : requests) codes.push_back(r.cmd);
    return codes;
  }
  std::vector<int> TakeCodes() { return Codes(TakeRequests()); }
  sim::Request LastRequest() const {
    const std::vector<sim::Request> all = reg_.Requests();
    return all.empty() ? sim::Request{} : all.back();
  }

  // Replaces a command's handler by a fixed answer.
  void Answer(uint8_t cmd, const std::string& code, const std::string& data = {}) {
    reg_.On(cmd, [code, data](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, data, code); });
  }
  void Silence() { reg_.AddFault(sim::Fault{sim::Fault::Silence, -1}); }

  void SetRegisterStatus(const std::array<uint8_t, 6>& bytes) {
    auto lock = reg_.Lock();
    for (size_t i = 0; i < bytes.size(); ++i) reg_.State().status[i] = static_cast<uint8_t>(bytes[i] | 0x80);
  }

  static void SaveScreenshot(QWidget* widget, const QString& name) { testsupport::SaveScreenshot(widget, name); }

  static std::string W(const char* utf8) { return platform::Utf8ToCp1251(utf8); }

  testsupport::Workspace ws_;
  testsupport::SettlingClock clock_{20};
  platform::ScopedClock scopedClock_{&clock_};
  ui::ScriptedPresenter presenter_;
  qzlink::Link link_;
  qzlink::ScopedLink scopedLink_{&link_};
  sim::Register reg_;

 private:
  int RunModal(QDialog* form) {
    auto it = modal_.find(form);
    if (it != modal_.end()) it->second();
    return QDialog::Rejected;
  }

  std::unique_ptr<sim::PtyServer> server_;
  std::map<QDialog*, std::function<void()>> modal_;
  bool created_ = false;
};

}  // namespace windowtest

// The real main window connected to the register simulator: over a pseudo-terminal,
// through the test relay server on 127.0.0.1, or through the stand-in USB library.
#pragma once

#include "fixture.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/relay_server.h"
#include "sim/simulator.h"
#include "sim/usb_stub/usb_stub_control.h"

namespace apptest {

// The default access password the tests configure.
inline constexpr const char* kPassword = "4321";

// The stand-in USB library tied to a simulated register (loaded by path and held, so
// that the program's load by name finds it).
class UsbSim {
 public:
  explicit UsbSim(sim::Register& reg);
  ~UsbSim();
  UsbSim(const UsbSim&) = delete;
  UsbSim& operator=(const UsbSim&) = delete;
  bool ok() const { return api_ != nullptr; }
  const qzusb_api& api() const { return *api_; }

 private:
  static int Write(void* user, const char* bytes, int size, int timeout);
  static int Read(void* user, char* bytes, int size, int timeout);

  sim::Register& reg_;
  void* handle_ = nullptr;
  const qzusb_api* api_ = nullptr;
  std::deque<std::string> packets_;
};

class ConnectTest : public MainWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes qzinit.ini (the password, no resends, plus `extra` lines), creates the
  // windows, activates the main window and selects the simulator's pty at 9600 baud.
  void Start(const QByteArray& extra = {});
  // Serves the register through the relay server and fills the relay edits.
  void StartRelay(const QByteArray& extra = {});
  // Command codes the register received, in order.
  std::vector<int> Codes() const;
  std::vector<sim::Request> Requests() const { return reg_.Requests(); }
  QString Status() const;
  bool Connected() const;

  sim::Register reg_;
  std::unique_ptr<sim::PtyServer> pty_;
  std::unique_ptr<sim::RelayServer> relay_;
};

}  // namespace apptest

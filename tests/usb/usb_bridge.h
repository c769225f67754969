// Ties the stand-in libusb library to a simulated register: bulk writes go to the
// register, its answers come back as bulk reads, one piece per read.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "sim/simulator.h"
#include "sim/usb_stub/usb_stub_control.h"

namespace usbtest {

// Path of the stand-in library, built beside the tests.
const char* StubPath();

class UsbBridge {
 public:
  // What one bulk write reports, and whether its bytes reach the register.
  struct WriteResult {
    int result;
    bool delivered;
  };

  explicit UsbBridge(sim::Register& reg);
  ~UsbBridge();
  UsbBridge(const UsbBridge&) = delete;
  UsbBridge& operator=(const UsbBridge&) = delete;

  bool ok() const { return api_ != nullptr; }
  const qzusb_api& api() const { return *api_; }
  qzusb_counts Counts() const { return api_->counts(); }

  // Results of the next bulk writes, in order; later writes deliver and report the size.
  void ScriptWrites(std::vector<WriteResult> results);
  // Pulls the plug (open handles fail, the register is gone from the next scan) or
  // plugs it in again.
  void SetPlugged(bool plugged);
  // Called before each read is served, with the number of reads served so far; a hook
  // that unplugs the device makes this read fail.
  std::function<void(int read)> onRead;
  // Called at each usb_find_devices with its count.
  std::function<void(int find)> onFind;
  // Reads that waited their time-out without data.
  int TimedOutReads() const { return timedOut_; }

 private:
  static int Write(void* user, const char* bytes, int size, int timeout);
  static int Read(void* user, char* bytes, int size, int timeout);
  static void Find(void* user, int count);
  int Serve(char* bytes, int size, int timeout);

  sim::Register& reg_;
  void* handle_ = nullptr;
  const qzusb_api* api_ = nullptr;
  std::deque<WriteResult> writes_;
  std::deque<std::string> packets_;
  int reads_ = 0;
  int timedOut_ = 0;
  bool unplugged_ = false;
};

}  // namespace usbtest

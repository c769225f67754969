#include "usb_bridge.h"

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace usbtest {

const char* StubPath() { return QZ_USB_STUB_PATH; }

UsbBridge::UsbBridge(sim::Register& reg) : reg_(reg) {
  // Held open for the whole test, so the stand-in keeps its state while the transport
  // frees and loads the library again.
  handle_ = dlopen(StubPath(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) return;
  using GetApi = const qzusb_api* (*)();
  auto get = reinterpret_cast<GetApi>(dlsym(handle_, "qzusb_get_api"));
  if (!get) return;
  api_ = get();
  api_->reset();
  api_->set_callbacks(&UsbBridge::Write, &UsbBridge::Read, &UsbBridge::Find, this);
}

UsbBridge::~UsbBridge() {
  if (api_) api_->reset();
  if (handle_) dlclose(handle_);
}

void UsbBridge::ScriptWrites(std::vector<WriteResult> results) {
  writes_.assign(results.begin(), results.end());
}

int UsbBridge::Write(void* user, const char* bytes, int size, int) {
  auto* self = static_cast<UsbBridge*>(user);
  WriteResult w{size, true};
  if (!self->writes_.empty()) {
    w = self->writes_.front();
    self->writes_.pop_front();
  }
  if (w.delivered) {
    // A new request: whatever the register still had to say is gone.
    self->packets_.clear();
    for (const sim::Piece& piece : self->reg_.Feed(std::string_view(bytes, size)))
      if (!piece.bytes.empty()) self->packets_.push_back(piece.bytes);
  }
  return w.result;
}

int UsbBridge::Read(void* user, char* bytes, int size, int timeout) {
  auto* self = static_cast<UsbBridge*>(user);
  const int read = self->reads_++;
  if (self->onRead) self->onRead(read);
  return self->Serve(bytes, size, timeout);
}

int UsbBridge::Serve(char* bytes, int size, int timeout) {
  // The hook may have pulled the plug during this read.
  if (unplugged_) return -ENODEV;
  if (packets_.empty()) {
    ++timedOut_;
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
    return -ETIMEDOUT;
  }
  std::string& front = packets_.front();
  const int n = std::min<int>(size, static_cast<int>(front.size()));
  std::memcpy(bytes, front.data(), n);
  front.erase(0, n);
  if (front.empty()) packets_.pop_front();
  return n;
}

void UsbBridge::SetPlugged(bool plugged) {
  unplugged_ = !plugged;
  if (!plugged) packets_.clear();
  api_->set_plugged(plugged ? 1 : 0);
}

void UsbBridge::Find(void* user, int count) {
  auto* self = static_cast<UsbBridge*>(user);
  if (self->onFind) self->onFind(count);
}

}  // namespace usbtest

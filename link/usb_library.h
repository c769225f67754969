// The libusb 0.1 library, loaded by name at run time and bound entry point by entry
// point. This class is the only place that resolves the library's symbols; a missing
// library or entry point makes the call that needs it fail.
#pragma once

#include <usb.h>

#include <string>

namespace qzlink {

class UsbLibrary {
 public:
  static constexpr const char* kDefaultName = "libusb-0.1.so.4";
  // The result of a call whose entry point is missing.
  static constexpr int kMissing = -38;  // -ENOSYS

  explicit UsbLibrary(std::string name = kDefaultName);
  ~UsbLibrary();
  UsbLibrary(const UsbLibrary&) = delete;
  UsbLibrary& operator=(const UsbLibrary&) = delete;

  // Frees the library if loaded, loads it again, binds the entry points and calls
  // usb_init when it is there.
  void Load();
  // Frees the library; every entry point is missing afterwards.
  void Free();
  bool loaded() const { return module_ != nullptr; }
  const std::string& name() const { return name_; }

  // One call per entry point. The int calls give kMissing when their entry point is
  // missing; GetBusses and Open give none.
  bool HasFindBusses() const { return findBusses_ != nullptr; }
  bool HasFindDevices() const { return findDevices_ != nullptr; }
  int FindBusses();
  int FindDevices();
  usb_bus* GetBusses();
  usb_dev_handle* Open(struct usb_device* device);
  int SetConfiguration(usb_dev_handle* handle, int configuration);
  int ClaimInterface(usb_dev_handle* handle, int interface);
  int DetachKernelDriver(usb_dev_handle* handle, int interface);
  int BulkWrite(usb_dev_handle* handle, int ep, const char* bytes, int size, int timeoutMs);
  int BulkRead(usb_dev_handle* handle, int ep, char* bytes, int size, int timeoutMs);
  int Reset(usb_dev_handle* handle);
  int Close(usb_dev_handle* handle);

 private:
  void Bind();

  std::string name_;
  void* module_ = nullptr;
  void (*init_)() = nullptr;
  int (*findBusses_)() = nullptr;
  int (*findDevices_)() = nullptr;
  usb_bus* (*getBusses_)() = nullptr;
  usb_dev_handle* (*open_)(struct usb_device*) = nullptr;
  int (*setConfiguration_)(usb_dev_handle*, int) = nullptr;
  int (*claimInterface_)(usb_dev_handle*, int) = nullptr;
  int (*detachKernelDriver_)(usb_dev_handle*, int) = nullptr;
  int (*bulkWrite_)(usb_dev_handle*, int, const char*, int, int) = nullptr;
  int (*bulkRead_)(usb_dev_handle*, int, char*, int, int) = nullptr;
  int (*reset_)(usb_dev_handle*) = nullptr;
  int (*close_)(usb_dev_handle*) = nullptr;
};

}  // namespace qzlink

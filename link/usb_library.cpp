/*
 * Turns calls on the class into calls through function pointers that dlsym fills from a library
 * opened with dlopen. Load frees, opens, binds and initialises in that order; until it succeeds,
 * and again after Free, the pointers are null and the calls return their fallback. Device handles
 * and bus lists come from the loaded library, so callers must close and drop them before the next
 * Load or Free.
 */
#include "link/usb_library.h"

#include <dlfcn.h>

#include <utility>

namespace qzlink {
namespace {

template <typename Fn>
void BindOne(void* module, const char* symbol, Fn*& slot) {
  // dlsym gives null for an absent symbol, which leaves the slot marked missing; the cast takes
  // its type from the slot, so a wrong signature there goes unnoticed.
  slot = reinterpret_cast<Fn*>(dlsym(module, symbol));
}

}  // namespace

UsbLibrary::UsbLibrary(std::string name) : name_(std::move(name)) {}

UsbLibrary::~UsbLibrary() { Free(); }

void UsbLibrary::Load() {
  Free();
  module_ = dlopen(name_.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Free has already cleared the slots, so a failed open leaves no stale pointers.
  if (!module_) return;
  Bind();
  if (init_) init_();
}

void UsbLibrary::Free() {
  // The slots are cleared before dlclose, since the code they point to may be unmapped by it.
  init_ = nullptr;
  findBusses_ = nullptr;
  findDevices_ = nullptr;
  getBusses_ = nullptr;
  open_ = nullptr;
  setConfiguration_ = nullptr;
  claimInterface_ = nullptr;
  detachKernelDriver_ = nullptr;
  bulkWrite_ = nullptr;
  bulkRead_ = nullptr;
  reset_ = nullptr;
  close_ = nullptr;
  if (module_) dlclose(module_);
  module_ = nullptr;
}

void UsbLibrary::Bind() {
  BindOne(module_, "usb_init", init_);
  BindOne(module_, "usb_find_busses", findBusses_);
  BindOne(module_, "usb_find_devices", findDevices_);
  BindOne(module_, "usb_get_busses", getBusses_);
  BindOne(module_, "usb_open", open_);
  BindOne(module_, "usb_set_configuration", setConfiguration_);
  BindOne(module_, "usb_claim_interface", claimInterface_);
  BindOne(module_, "usb_detach_kernel_driver_np", detachKernelDriver_);
  BindOne(module_, "usb_bulk_write", bulkWrite_);
  BindOne(module_, "usb_bulk_read", bulkRead_);
  BindOne(module_, "usb_reset", reset_);
  BindOne(module_, "usb_close", close_);
}

int UsbLibrary::FindBusses() { return findBusses_ ? findBusses_() : kMissing; }

int UsbLibrary::FindDevices() { return findDevices_ ? findDevices_() : kMissing; }

// Null reads as an empty bus list, so a loop over it ends at once.
usb_bus* UsbLibrary::GetBusses() { return getBusses_ ? getBusses_() : nullptr; }

usb_dev_handle* UsbLibrary::Open(struct usb_device* device) {
  return open_ ? open_(device) : nullptr;
}

int UsbLibrary::SetConfiguration(usb_dev_handle* handle, int configuration) {
  return setConfiguration_ ? setConfiguration_(handle, configuration) : kMissing;
}

int UsbLibrary::ClaimInterface(usb_dev_handle* handle, int interface) {
  return claimInterface_ ? claimInterface_(handle, interface) : kMissing;
}

int UsbLibrary::DetachKernelDriver(usb_dev_handle* handle, int interface) {
  // With the entry point missing, -38 is below 0, so UsbTransport::Claim keeps its busy result and
  // does not claim again.
  return detachKernelDriver_ ? detachKernelDriver_(handle, interface) : kMissing;
}

int UsbLibrary::BulkWrite(usb_dev_handle* handle, int ep, const char* bytes, int size,
                          int timeoutMs) {
  return bulkWrite_ ? bulkWrite_(handle, ep, bytes, size, timeoutMs) : kMissing;
}

int UsbLibrary::BulkRead(usb_dev_handle* handle, int ep, char* bytes, int size,
                         int timeoutMs) {
  return bulkRead_ ? bulkRead_(handle, ep, bytes, size, timeoutMs) : kMissing;
}

int UsbLibrary::Reset(usb_dev_handle* handle) { return reset_ ? reset_(handle) : kMissing; }

int UsbLibrary::Close(usb_dev_handle* handle) { return close_ ? close_(handle) : kMissing; }

}  // namespace qzlink

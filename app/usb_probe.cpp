/*
 * Checks whether the USB library can be loaded, through a probe that can be replaced.
 */
#include "app/usb_probe.h"

#include <dlfcn.h>

namespace app {

namespace {

// A function-local static is built on first use, whatever the order of static initialization.
std::function<bool()>& Probe() {
  static std::function<bool()> probe;
  return probe;
}

}  // namespace

bool ProbeLibrary(const char* name) {
  void* handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return false;
  dlclose(handle);
  return true;
}

bool ProbeUsbLibrary() {
  // An empty function tests false, which selects the real probe.
  if (Probe()) return Probe()();
  return ProbeLibrary(kUsbLibraryName);
}

void SetUsbProbe(std::function<bool()> probe) { Probe() = std::move(probe); }

}  // namespace app

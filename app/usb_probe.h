// The start-up probe for the USB library: can it be loaded by name?
#pragma once

#include <functional>

namespace app {

// The libusb 0.1 library the USB transport loads.
inline constexpr const char* kUsbLibraryName = "libusb-0.1.so.4";

// Loads a library by name through the ordinary search, without binding any of its
// symbols, and releases it at once. True when it loaded.
bool ProbeLibrary(const char* name);

// The probe the main window runs at creation (ProbeLibrary of kUsbLibraryName unless a
// test installed another; nullptr puts the real one back).
bool ProbeUsbLibrary();
void SetUsbProbe(std::function<bool()> probe);

}  // namespace app

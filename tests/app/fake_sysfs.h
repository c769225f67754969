// A sysfs-like folder for the device tree: tty class entries that lead, as in the real
// tree, through their device link to an interface and the USB device above it.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace apptest {

class FakeSysfs {
 public:
  FakeSysfs();
  QString root() const { return dir_.path(); }

  // A tty on a USB device with the given identity and strings; returns the USB
  // device's folder (where "authorized" lives).
  QString AddUsbTty(const QString& name, const QString& vendor, const QString& product,
                    const QString& manufacturer, const QString& productText);
  // The register's own virtual COM port.
  QString AddRegister(const QString& name);
  // A tty on a platform device (a built-in UART), not on USB.
  void AddPlatformTty(const QString& name);
  // A tty without hardware (a virtual console).
  void AddVirtualTty(const QString& name);

 private:
  QTemporaryDir dir_;
  int usbCount_ = 0;
};

}  // namespace apptest

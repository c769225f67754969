/*
 * Builds a small sysfs look-alike in a temporary folder, so that a device scan can run without
 * hardware. The constructor makes class/tty; each Add method then creates a tty folder under
 * devices and links it into class/tty. USB and platform ttys also get a device link to their
 * parent, and a virtual tty has none, which is how the kinds can be told apart.
 */
#include "fake_sysfs.h"

#include <QDir>
#include <QFile>

namespace apptest {

namespace {

// The text ends with a line break, as sysfs attributes do, so a reader has to trim it.
void WriteText(const QString& path, const QString& text) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text.toUtf8() + "\n");
}

void Link(const QString& target, const QString& linkPath) { QFile::link(target, linkPath); }

}  // namespace

FakeSysfs::FakeSysfs() { QDir(dir_.path()).mkpath(QStringLiteral("class/tty")); }

QString FakeSysfs::AddUsbTty(const QString& name, const QString& vendor, const QString& product,
                             const QString& manufacturer, const QString& productText) {
  ++usbCount_;
  // The counter gives each tty a USB device of its own: the first is 1-1 with the interface
  // 1-1:1.0, the second 1-2.
  const QString busPort = QStringLiteral("1-%1").arg(usbCount_);
  const QString usb = dir_.path() + QStringLiteral("/devices/pci0000:00/usb1/") + busPort;
  const QString iface = usb + QLatin1Char('/') + busPort + QStringLiteral(":1.0");
  const QString tty = iface + QStringLiteral("/tty/") + name;
  QDir().mkpath(tty);
  WriteText(usb + QStringLiteral("/idVendor"), vendor);
  WriteText(usb + QStringLiteral("/idProduct"), product);
  WriteText(usb + QStringLiteral("/manufacturer"), manufacturer);
  WriteText(usb + QStringLiteral("/product"), productText);
  WriteText(usb + QStringLiteral("/authorized"), QStringLiteral("1"));
  // The link leads to the interface, so a reader has to climb one folder to find idVendor.
  Link(iface, tty + QStringLiteral("/device"));
  Link(tty, dir_.path() + QStringLiteral("/class/tty/") + name);
  return usb;
}

QString FakeSysfs::AddRegister(const QString& name) {
  return AddUsbTty(name, QStringLiteral("0483"), QStringLiteral("5740"), QStringLiteral("STMicroelectronics"),
                   QStringLiteral("Virtual COM Port"));
}

void FakeSysfs::AddPlatformTty(const QString& name) {
  const QString platform = dir_.path() + QStringLiteral("/devices/platform/serial8250");
  const QString tty = platform + QStringLiteral("/tty/") + name;
  QDir().mkpath(tty);
  Link(platform, tty + QStringLiteral("/device"));
  Link(tty, dir_.path() + QStringLiteral("/class/tty/") + name);
}

void FakeSysfs::AddVirtualTty(const QString& name) {
  const QString tty = dir_.path() + QStringLiteral("/devices/virtual/tty/") + name;
  QDir().mkpath(tty);
  Link(tty, dir_.path() + QStringLiteral("/class/tty/") + name);
}

}  // namespace apptest

// The register's USB virtual COM device: found among the serial devices of the system by
// its USB identity and its friendly name "<manufacturer> <product> (<tty name>)", and
// restarted by switching the USB device's authorization off and on again in sysfs.
#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace platform {

// USB identity of the register's virtual COM port.
inline constexpr const char* kVcomVendorId = "0483";
inline constexpr const char* kVcomProductId = "5740";

// A friendly name of this many bytes or more reads as empty.
inline constexpr int kFriendlyNameRoom = 80;

// One device of a device class.
struct ClassDevice {
  QString name;          // the class entry: ttyACM0
  QString usbDevice;     // the USB device's folder; empty when the device is not on USB
  QString vendorId;      // idVendor, four hex digits
  QString productId;     // idProduct
  QString manufacturer;
  QString product;
};

// "<manufacturer> <product> (<name>)" for a USB device, empty for any other; empty too
// when it would not fit kFriendlyNameRoom.
QString FriendlyName(const ClassDevice& device);

// What became of one switch of the authorization.
struct SwitchResult {
  bool opened = false;   // the attribute was opened for writing
  bool written = false;  // the new state was written
};

class DeviceTree {
 public:
  virtual ~DeviceTree() = default;
  // The present devices of a class, in name order; nullopt when the class is unknown.
  // Devices without hardware behind them (virtual consoles, pseudo-terminals) are left out.
  virtual std::optional<std::vector<ClassDevice>> ClassDevices(const QString& className) = 0;
  // Writes the USB device's authorized attribute.
  virtual SwitchResult SetAuthorized(const QString& usbDevice, bool on) = 0;
};

// The device tree under a sysfs root ("/sys"; tests give a folder of their own).
class SysfsDeviceTree : public DeviceTree {
 public:
  explicit SysfsDeviceTree(QString root = QStringLiteral("/sys"));
  std::optional<std::vector<ClassDevice>> ClassDevices(const QString& className) override;
  SwitchResult SetAuthorized(const QString& usbDevice, bool on) override;

 private:
  std::optional<ClassDevice> ReadDevice(const QString& entryPath, const QString& name) const;

  QString root_;
};

// The tree in use; the system's unless a test installed another.
DeviceTree& CurrentDeviceTree();
// nullptr: the system's again. The caller keeps ownership.
void SetDeviceTree(DeviceTree* tree);

class ScopedDeviceTree {
 public:
  explicit ScopedDeviceTree(DeviceTree* tree) { SetDeviceTree(tree); }
  ~ScopedDeviceTree() { SetDeviceTree(nullptr); }
  ScopedDeviceTree(const ScopedDeviceTree&) = delete;
  ScopedDeviceTree& operator=(const ScopedDeviceTree&) = delete;
};

// Result of looking at one device index.
enum VcomResult {
  kVcomFound = 0,     // the device matches; the port name is set
  kVcomNoMatch = -1,  // the device at this index is not the register's
  kVcomNoDevice = -2  // no device at this index, or the class is unknown
};

// Looks at device index n of a class: the register's when its USB identity is the
// register's and its friendly name contains text. The port name is what stands between
// the first "(" and the first ")" of the friendly name (empty without them).
struct VcomMatch {
  int result = kVcomNoDevice;
  QString port;
  QString usbDevice;
};
VcomMatch FindVcomDevice(DeviceTree& tree, int n, const QString& className, const QString& text);

// The port name inside a friendly name.
QString PortFromFriendlyName(const QString& friendlyName);

// Switches the device off, then on; every step is tried whatever the earlier ones gave.
struct RestartResult {
  SwitchResult disable;
  SwitchResult enable;
};
RestartResult RestartUsbDevice(DeviceTree& tree, const QString& usbDevice);

}  // namespace platform

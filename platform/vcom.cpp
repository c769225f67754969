/*
 * Finds USB serial ports through sysfs and restarts them. ClassDevices lists the devices of a
 * class, tying each to the USB device above it where there is one; FindVcomDevice picks one by
 * index and checks its ids and friendly name; RestartUsbDevice then takes the USB folder from that
 * match and switches the device off and on. The search and restart work on any DeviceTree, and
 * CurrentDeviceTree supplies the one in force.
 */
#include "platform/vcom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/cp1251.h"
#include "platform/files.h"

namespace platform {

namespace {

DeviceTree* g_tree = nullptr;

// How far above a class device its USB device may lie (tty -> port -> interface -> device).
constexpr int kMaxParentSteps = 6;

QString ReadAttribute(const QString& folder, const char* name) {
  InputFile file;
  std::string bytes;
  // A missing attribute and an empty one look the same to the caller. Trimming removes the newline
  // that sysfs puts after a value.
  if (!file.Open(folder + QLatin1Char('/') + QLatin1String(name)) || !file.Read(4096, &bytes)) return QString();
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
}

bool IsUsbDevice(const QString& folder) {
  return QFileInfo::exists(folder + QStringLiteral("/idVendor")) &&
         QFileInfo::exists(folder + QStringLiteral("/idProduct"));
}

// The USB device folder at or above a device folder, empty when there is none.
QString FindUsbAncestor(const QString& deviceFolder, const QString& root) {
  QDir dir(deviceFolder);
  // Step 0 tests the starting folder itself, so up to seven folders are looked at.
  for (int step = 0; step <= kMaxParentSteps; ++step) {
    const QString path = dir.absolutePath();
    // The added slash stops the climb at the root itself and keeps a root of /sys from matching a
    // sibling such as /sys2.
    if (!path.startsWith(root + QLatin1Char('/'))) break;
    if (IsUsbDevice(path)) return path;
    if (!dir.cdUp()) break;
  }
  return QString();
}

}  // namespace

QString FriendlyName(const ClassDevice& device) {
  if (device.usbDevice.isEmpty()) return QString();
  const QString name = device.manufacturer + QLatin1Char(' ') + device.product + QStringLiteral(" (") +
                       device.name + QLatin1Char(')');
  // A name that does not fit is dropped whole, not cut, and FindVcomDevice then reports no match
  // for the device.
  if (Cp1251Length(name) >= kFriendlyNameRoom) return QString();
  return name;
}

// The canonical form is needed because FindUsbAncestor compares it with resolved device paths. It
// is empty when the root does not exist, which ClassDevices tests.
SysfsDeviceTree::SysfsDeviceTree(QString root) : root_(QDir(root).canonicalPath()) {}

std::optional<ClassDevice> SysfsDeviceTree::ReadDevice(const QString& entryPath,
                                                       const QString& name) const {
  const QFileInfo deviceLink(entryPath + QStringLiteral("/device"));
  if (!deviceLink.exists()) return std::nullopt;
  ClassDevice device;
  device.name = name;
  // Resolving the link first makes the climb follow the real device hierarchy instead of the class
  // folder.
  device.usbDevice = FindUsbAncestor(deviceLink.canonicalFilePath(), root_);
  if (!device.usbDevice.isEmpty()) {
    device.vendorId = ReadAttribute(device.usbDevice, "idVendor");
    device.productId = ReadAttribute(device.usbDevice, "idProduct");
    device.manufacturer = ReadAttribute(device.usbDevice, "manufacturer");
    device.product = ReadAttribute(device.usbDevice, "product");
  }
  return device;
}

std::optional<std::vector<ClassDevice>> SysfsDeviceTree::ClassDevices(const QString& className) {
  // The class name must be a single path component, so that the lookup stays inside the class
  // folder.
  if (root_.isEmpty() || className.isEmpty() || className.contains(QLatin1Char('/')) ||
      className.startsWith(QLatin1Char('.')))
    return std::nullopt;
  const QDir classDir(root_ + QStringLiteral("/class/") + className);
  if (!classDir.exists()) return std::nullopt;
  std::vector<ClassDevice> devices;
  const QStringList names =
      classDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  for (const QString& name : names) {
    // Entries without a device link are skipped and take no index. The order is by name, so
    // ttyUSB10 comes before ttyUSB2.
    if (auto device = ReadDevice(classDir.filePath(name), name)) devices.push_back(*device);
  }
  return devices;
}

SwitchResult SysfsDeviceTree::SetAuthorized(const QString& usbDevice, bool on) {
  SwitchResult result;
  QFile file(usbDevice + QStringLiteral("/authorized"));
  // Unbuffered sends the byte to the kernel within write, so a refusal shows in result.written.
  // ExistingOnly keeps a wrong path from creating a file.
  result.opened = file.open(QIODevice::WriteOnly | QIODevice::ExistingOnly | QIODevice::Unbuffered);
  if (result.opened) result.written = file.write(on ? "1" : "0", 1) == 1;
  return result;
}

DeviceTree& CurrentDeviceTree() {
  static SysfsDeviceTree system;
  if (g_tree != nullptr) return *g_tree;
  return system;
}

// The pointer is kept, not owned: the tree must outlive its use here, and null brings back the
// system tree.
void SetDeviceTree(DeviceTree* tree) { g_tree = tree; }

QString PortFromFriendlyName(const QString& friendlyName) {
  const qsizetype open = friendlyName.indexOf(QLatin1Char('('));
  const qsizetype close = friendlyName.indexOf(QLatin1Char(')'));
  if (open < 0 || close <= open) return QString();
  // For "Maker Port (ttyUSB0)" the brackets are at 11 and 19, so 7 characters from 12 give
  // ttyUSB0.
  return friendlyName.mid(open + 1, close - open - 1);
}

VcomMatch FindVcomDevice(DeviceTree& tree, int n, const QString& className, const QString& text) {
  VcomMatch match;
  const auto devices = tree.ClassDevices(className);
  // An unlisted class or an index out of range returns match as constructed; kVcomNoMatch is set
  // only for a device that exists but fails the tests.
  if (!devices || n < 0 || n >= static_cast<int>(devices->size())) return match;
  const ClassDevice& device = (*devices)[static_cast<size_t>(n)];
  const QString friendly = FriendlyName(device);
  const bool identity =
      device.vendorId.compare(QLatin1String(kVcomVendorId), Qt::CaseInsensitive) == 0 &&
      device.productId.compare(QLatin1String(kVcomProductId), Qt::CaseInsensitive) == 0;
  if (!identity || friendly.isEmpty() || !friendly.contains(text, Qt::CaseSensitive)) {
    match.result = kVcomNoMatch;
    return match;
  }
  match.result = kVcomFound;
  match.port = PortFromFriendlyName(friendly);
  match.usbDevice = device.usbDevice;
  return match;
}

RestartResult RestartUsbDevice(DeviceTree& tree, const QString& usbDevice) {
  RestartResult result;
  result.disable = tree.SetAuthorized(usbDevice, false);
  // Switched on even when switching off failed, so the device is not left off by a skipped step;
  // both results go back to the caller.
  result.enable = tree.SetAuthorized(usbDevice, true);
  return result;
}

}  // namespace platform

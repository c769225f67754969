/*
 * Answers serial port queries from Qt's enumeration unless another list has been installed.
 */
#include "platform/ports.h"

#include <QSerialPortInfo>

namespace platform {

namespace {

// Only the address is held, so an installed list must outlive its use here.
PortList* g_list = nullptr;

}  // namespace

QStringList SystemPortList::SerialPortNames() {
  QStringList names;
  const auto ports = QSerialPortInfo::availablePorts();
  for (const QSerialPortInfo& info : ports) names.append(info.portName());
  return names;
}

PortList& CurrentPortList() {
  // Static, so the returned reference outlives the call.
  static SystemPortList system;
  if (g_list != nullptr) return *g_list;
  return system;
}

void SetPortList(PortList* list) { g_list = list; }

}  // namespace platform

// The system's list of serial ports, behind a small interface so tests can give their own.
#pragma once

#include <QStringList>

namespace platform {

class PortList {
 public:
  virtual ~PortList() = default;
  // Port names (ttyS0, ttyUSB0, ttyACM0) in the order the system gives them.
  virtual QStringList SerialPortNames() = 0;
};

// The ports Qt's serial-port enumeration finds.
class SystemPortList : public PortList {
 public:
  QStringList SerialPortNames() override;
};

// The list in use; the system's unless a test installed another.
PortList& CurrentPortList();
// nullptr: the system's again. The caller keeps ownership.
void SetPortList(PortList* list);

class ScopedPortList {
 public:
  explicit ScopedPortList(PortList* list) { SetPortList(list); }
  ~ScopedPortList() { SetPortList(nullptr); }
  ScopedPortList(const ScopedPortList&) = delete;
  ScopedPortList& operator=(const ScopedPortList&) = delete;
};

// A fixed list.
class FixedPortList : public PortList {
 public:
  explicit FixedPortList(QStringList names = {}) : names_(std::move(names)) {}
  void setNames(QStringList names) { names_ = std::move(names); }
  QStringList SerialPortNames() override { return names_; }

 private:
  QStringList names_;
};

}  // namespace platform

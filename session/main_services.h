// The few services of the main window that other windows use. The main window
// implements them; window tests install a fake.
#pragma once

#include <QString>

namespace session {

class MainServices {
 public:
  virtual ~MainServices() = default;

  // The connected register's model text (field 0 of the diagnostic reply) and its
  // number of tax groups; kept after a disconnect.
  virtual QString Model() const = 0;
  virtual int TaxGroups() const = 0;

  // The main window's status-bar text.
  virtual QString StatusText() const = 0;
  virtual void SetStatusText(const QString& text) = 0;

  // 1 serial port, 2 USB, 3 relay server; 0 before the first connection.
  virtual int ConnKind() const = 0;
  // The serial port chosen in the main window (its port list's text).
  virtual QString SerialPortName() const = 0;
  // Selects a rate in the main window's speed list when the list has it.
  virtual void SelectSerialSpeed(int baud) = 0;
  // The serial port was closed behind the main window's back (device restart, storage
  // mode, a failed reopen): the usual serial disconnect follows, so the main window
  // never shows a closed link as open.
  virtual void SerialLinkClosed() = 0;
};

// The main window's services; null while there is no main window.
MainServices* Main();
void SetMain(MainServices* services);

// Shortcuts that read nothing without a main window.
QString ConnectedModel();
int ConnectedTaxGroupCount();
void SetMainStatusText(const QString& text);

}  // namespace session

// The serial-port lists and the register's virtual COM device.
#include "app/main_window.h"

#include <QComboBox>

#include "session/session_state.h"
#include "link/link.h"
#include "platform/ports.h"
#include "platform/vcom.h"
#include "ui/lamp.h"
#include "ui/presenter.h"

namespace app {

void FillPortList(QComboBox* combo) {
  // The text is saved before clear(), which also empties the edit field of an editable combo.
  const QString text = combo->currentText();
  combo->clear();
  combo->addItems(platform::CurrentPortList().SerialPortNames());
  if (combo->count() > 0) {
    // When ports exist the first one is selected, so an earlier choice is not kept; typed text
    // comes back only when the list is empty.
    combo->setCurrentIndex(0);
  } else if (combo->isEditable()) {
    combo->setEditText(text);
  }
}

}  // namespace app

void TForm1::ComboBox1DropDown() { app::FillPortList(ComboBox1); }

void TForm1::ComboBox3DropDown() { app::FillPortList(ComboBox3); }

// Writes port only when the device was found; with another result the caller's string stays as it
// was.
int TForm1::GetUSBPort(int n, const QString& className, const QString& text, QString& port) {
  const platform::VcomMatch match =
      platform::FindVcomDevice(platform::CurrentDeviceTree(), n, className, text);
  if (match.result == platform::kVcomFound) port = match.port;
  return match.result;
}

int TForm1::RestoreUSBPort(int n, const QString& className, const QString& text, QString& port) {
  platform::DeviceTree& tree = platform::CurrentDeviceTree();
  const platform::VcomMatch match = platform::FindVcomDevice(tree, n, className, text);
  if (match.result != platform::kVcomFound) return match.result;
  port = match.port;
  // The link lets go of its port before the USB device under it is disabled and enabled again.
  qzlink::ClosePort();
  const platform::RestartResult restart = platform::RestartUsbDevice(tree, match.usbDevice);
  ReportRestart(true, restart.disable.opened, restart.disable.written);
  ReportRestart(false, restart.enable.opened, restart.enable.written);
  Shape1->setBrushColor(ui::clRed);
  Button3->setText(QStringLiteral("Подключить"));
  // This does nothing unless a serial connection is open, which is why the lamp and the caption
  // are reset separately above.
  SerialLinkClosed();
  // The result reports the search, not the restart: a failed restart step is shown to the operator
  // but still returns kVcomFound.
  return platform::kVcomFound;
}

void TForm1::ReportRestart(bool disable, bool opened, bool written) {
  const QString head = disable ? QStringLiteral("Устройство не удалено") : QStringLiteral("Устройство не восстановлено");
  if (!opened) ui::ShowMessage(head + QStringLiteral(" (open authorized)!"));
  if (!written) ui::ShowMessage(head + QStringLiteral(" (write authorized)!"));
}

void TForm1::SerialLinkClosed() {
  // Connections of kinds 2 and 3 are left alone when the serial port closes.
  if (connKind_ != 1 || !isConnected_) return;
  Form2->StatusAvailable = false;
  // Cleared before SetControls, which picks the panel's shape from this flag.
  isConnected_ = false;
  SetControls();
}

namespace app {

// Calls step with n = 0, 1, 2 and so on: 0 ends the search with that port, -1 moves on, and
// another value ends it with an empty string. Results of -1, -1, 0 return the port from n = 2. The
// loop has no limit of its own, so step must at some point return something other than -1.
QString SearchDevices(const std::function<int(int n, QString& port)>& step) {
  for (int n = 0;; ++n) {
    QString port;
    const int result = step(n, port);
    if (result == 0) return port;
    if (result != -1) return QString();
  }
}

}  // namespace app

void TForm1::Button5Click() {
  Button5->setEnabled(false);
  session::State().UsbVcpName.clear();  // none while the search runs (the panel reads it)
  session::State().UsbVcpName = app::SearchDevices([this](int n, QString& port) {
    return RestoreUSBPort(n, QString::fromLatin1(app::kRestartClass), QString::fromLatin1(app::kRestartText), port);
  });
  Button5->setEnabled(true);
}

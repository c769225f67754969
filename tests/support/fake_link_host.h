// The main window as the link sees it: settings a test sets, messages it records.
#pragma once

#include <QString>
#include <QTcpSocket>
#include <string>
#include <vector>

#include "link/link_host.h"

namespace testsupport {

// Each override reads its public field at the moment of the call, so a test may change a field
// between two steps and the link gets the new value the next time it asks. ShowMessage only
// appends, so messages keeps order and repeats until the test clears it.
class FakeLinkHost : public qzlink::LinkHost {
 public:
  int kind = 1;
  bool connected = true;
  bool noComments = false;
  bool usbVcp = false;
  // Handed out as a bare pointer and never deleted here: whoever sets it keeps the socket alive.
  QTcpSocket* relaySocket = nullptr;
  QString hostText;
  QString idDevText;
  quint16 port = 34951;
  bool usbConnected = false;
  qzlink::LampColor lamp = qzlink::LampColor::Red;
  std::string password = "000000";
  std::vector<QString> messages;

  int ConnKind() const override { return kind; }
  bool IsConnected() const override { return connected; }
  bool NoLogComments() const override { return noComments; }
  bool OnUsbVcp() const override { return usbVcp; }
  QTcpSocket* RelaySocket() override { return relaySocket; }
  QString RelayHostText() const override { return hostText; }
  QString RelayIdDevText() const override { return idDevText; }
  quint16 RelayPort() const override { return port; }
  bool UsbConnected() const override { return usbConnected; }
  qzlink::LampColor UsbLampColor() const override { return lamp; }
  std::string DefaultAccessPassword() const override { return password; }
  void ShowMessage(const QString& text) override { messages.push_back(text); }
};

}  // namespace testsupport

// What the link needs of the main window: the connection settings and controls it
// reads, and the way to reach the user. The main window implements it; tests fake it.
#pragma once

#include <QString>
#include <string>

class QTcpSocket;

namespace qzlink {

// The named colours of the status lamps.
enum class LampColor { Red, Yellow, Green, Lime };

// Answers of a Yes/No/Cancel question.
enum class Answer { Yes, No, Cancel, Ok };

class LinkHost {
 public:
  virtual ~LinkHost() = default;

  // 1 serial port, 2 USB, 3 relay server.
  virtual int ConnKind() const = 0;
  virtual bool IsConnected() const = 0;
  virtual bool NoLogComments() const = 0;
  // The selected serial port is the register's own virtual COM port.
  virtual bool OnUsbVcp() const = 0;

  // The relay client socket (`ClientSocket1`), its host edit (`Edit1`) and ID_DEV edit (`Edit2`).
  virtual QTcpSocket* RelaySocket() = 0;
  virtual QString RelayHostText() const = 0;
  virtual QString RelayIdDevText() const = 0;
  // The relay port: 34951; tests may give another.
  virtual quint16 RelayPort() const { return 34951; }

  // The USB link is up (the USB connect button reads "Отключить"), and the USB lamp's
  // colour (`Shape3`).
  virtual bool UsbConnected() const = 0;
  virtual LampColor UsbLampColor() const = 0;

  // The default access password, clear text, Windows-1251 bytes.
  virtual std::string DefaultAccessPassword() const = 0;
  // The kept default password cannot be opened: a request the program filled in whose
  // password field is empty is then refused instead of sent (the empty one would stand in
  // for the lost one). Data texts the engineer wrote whole go as written.
  virtual bool AccessPasswordLost() const { return false; }

  // A plain modal message with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
};

}  // namespace qzlink

// The main window: the connection panel, the status bar and the program-wide fields
// other windows read. It also gives the link its connection settings.
#pragma once

#include "link/link.h"

#include <QMainWindow>
#include <QString>
#include <functional>

#include "app/owned_relay_transport.h"
#include "link/link_host.h"
#include "session/main_services.h"
#include "ui_main_window.h"

class QAction;
class QLabel;
class QTcpSocket;
class QComboBox;

namespace qzlink {
struct TReply;
}

namespace app {

// Asks step for device 0, 1, 2, ... until it answers 0 (found: its port is returned) or
// anything but -1 (no such device: empty).
QString SearchDevices(const std::function<int(int n, QString& port)>& step);

// Device class and friendly-name texts of the virtual COM scan and of the restart.
inline constexpr const char* kScanClass = "tty";
inline constexpr const char* kScanText = "STMicroelectronics Virtual COM Port";
inline constexpr const char* kRestartClass = "tty";
inline constexpr const char* kRestartText = "STMicroelectronics Virtual COM Port (ttyACM0)";

// Replaces a combo's items with the system's serial ports and selects the first.
void FillPortList(QComboBox* combo);

}  // namespace app

class TForm1 : public QMainWindow, public Ui::TForm1, public qzlink::LinkHost, public session::MainServices {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Creation: the USB library probe, then the panel and the exception handler.
  void FormCreate();
  // Shows an exception that escaped a handler and ends the program.
  void AppException(const QString& message);
  // Prepares the program for work each time the window is activated.
  void FormActivate();
  // Derives the connection panel from IsConnected and ConnKind.
  void SetControls();

  // One device index of a class: 0 found (port set), -1 not the register's, -2 none.
  int GetUSBPort(int n, const QString& className, const QString& text, QString& port);
  // As GetUSBPort; a matching device is restarted after the serial port is closed.
  int RestoreUSBPort(int n, const QString& className, const QString& text, QString& port);
  void Button5Click();
  // The serial port was closed behind the panel's back (device restart, storage mode):
  // the usual serial disconnect follows, so the panel never shows a closed link as open.
  void SerialLinkClosed() override;
  void ComboBox1DropDown();
  void ComboBox3DropDown();

  // The status bar's one text.
  QString StatusText() const override;
  void SetStatusText(const QString& text) override;

  // What other windows read of the main window (session::MainServices).
  QString Model() const override { return ModelName; }
  int TaxGroups() const override { return TaxGroupCount; }
  QString SerialPortName() const override;
  void SelectSerialSpeed(int baud) override;

  // Connection settings the link reads (qzlink::LinkHost) and their setters.
  int ConnKind() const override { return connKind_; }
  bool IsConnected() const override { return isConnected_; }
  bool NoLogComments() const override { return noLogComments_; }
  bool OnUsbVcp() const override { return onUsbVcp_; }
  void SetConnKind(int kind) { connKind_ = kind; }
  void SetIsConnected(bool connected) { isConnected_ = connected; }
  void SetOnUsbVcp(bool on) { onUsbVcp_ = on; }

  QTcpSocket* RelaySocket() override { return ClientSocket1; }
  QString RelayHostText() const override;
  QString RelayIdDevText() const override;
  bool UsbConnected() const override;
  qzlink::LampColor UsbLampColor() const override;
  std::string DefaultAccessPassword() const override;
  bool AccessPasswordLost() const override;
  void ShowMessage(const QString& text) override;

  // The relay client socket.
  QTcpSocket* const ClientSocket1;
  // The status bar's panel.
  QLabel* const StatusPanel0;

  // Fields other windows read.
  QString ModelName;
  int TaxGroupCount = 0;
  QString CmdDescription;

  // Shows the command test window modally, captioned with CmdDescription.
  void DoIt1();

  // Connecting and disconnecting: each group's button sets ConnKind, then Connect.
  void Button3Click();
  void Button7Click();
  void Button23Click();
  void Connect();
  // The register's state, restart and storage mode; the bank terminal's port test.
  void Button2Click();
  void Button8Click();
  void Button9Click();
  void Button4Click();
  // The relay: break the connection; restart the register and break it; the handshake.
  void Button24Click();
  void Button25Click();
  bool RelayHandshake();
  // The relay socket's notifications.
  void ClientSocket1Lookup();
  void ClientSocket1Connecting();
  void ClientSocket1Connect();
  void ClientSocket1Disconnect();
  // "Закрыть": saves the relay address and ID_DEV and closes; the close box returns a
  // relay-connected register to local access.
  void Button1Click();
  void FormClose();
  // Main menu items that do more than show one window.
  void N31Click();
  void N43Click();

  quint16 RelayPort() const override { return relayPort_; }
  void SetRelayPort(quint16 port) { relayPort_ = port; }
  // Stop request for the relay handshake's wait.
  bool RelayStop = false;
  // The protocol log's file name from the configuration.
  std::string LogNameBuffer;

  // Connect sends no local-access frame (Communication NoLocal is "1").
  bool SkipLocalMode = false;
  // The USB library was found at creation.
  bool UsbLibHandle = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ConnectHandlers();
  void ActivateOnShow();
  void QueueActivate();
  void ReadConnectionKeys(const QString& ini);
  void RefillPortLists();
  void ScanForVcom();
  void PreselectPortAndSpeed(const QString& ini);
  void ReadSessionKeys(const QString& ini);
  void SetControlsConnected();
  void SetControlsDisconnected();
  void ReportRestart(bool disable, bool opened, bool written);

  int connKind_ = 0;
  bool isConnected_ = false;
  bool noLogComments_ = false;
  bool onUsbVcp_ = false;
  bool activating_ = false;
  bool activationQueued_ = false;
  // The focus went to the variables window, which is shown without a modal run.
  bool focusOnNonModal_ = false;

  // Connecting, the panel, the relay and the menu (their own files).
  void ConnectConnectionHandlers();
  void ConnectMenuHandlers();
  void ConnectFailed(const QString& message);
  bool AcceptConnectReply(qzlink::TReply* reply, int err);
  bool SendParamsRequest(bool& narrow);
  bool SendDiagnosticRequest();
  void ApplyDiagnostic(const qzlink::TReply& reply, bool narrow);
  void ReadConnectTimeKeys(const QString& ini);
  void CloseRelaySocket();
  void RepaintNow();
  void SetMenusEnabled(bool enabled);
  void ShowMenuWindow(QAction* item);
  bool connecting_ = false;
  quint16 relayPort_ = 34951;
  app::OwnedRelayTransport relayTransport_{*this};
};

extern TForm1* Form1;

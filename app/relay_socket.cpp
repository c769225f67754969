// The relay client socket: its handshake at connect, its notifications, the relay
// panel's buttons, and the two ways the main window closes.
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTcpSocket>

#include "session/access_password.h"
#include "session/config_keys.h"
#include "app/relay_handshake.h"
#include "session/session_state.h"
#include "link/link.h"
#include "link/wrappers.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/profile.h"
#include "ui/lamp.h"
#include "ui/presenter.h"

namespace {

constexpr int kNotificationPauseMs = 300;
constexpr int kStopPauseMs = 100;
constexpr int kRestartPauseMs = 1000;
constexpr int kClosePauseMs = 1000;

std::string Password() { return session::DefaultAccessPasswordCp1251(); }

}  // namespace

void TForm1::ConnectConnectionHandlers() {
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connect(Button23, &QPushButton::clicked, this, &TForm1::Button23Click);
  connect(Button24, &QPushButton::clicked, this, &TForm1::Button24Click);
  connect(Button25, &QPushButton::clicked, this, &TForm1::Button25Click);
  connect(ClientSocket1, &QAbstractSocket::stateChanged, this, [this](QAbstractSocket::SocketState state) {
    if (state == QAbstractSocket::HostLookupState) ClientSocket1Lookup();
    if (state == QAbstractSocket::ConnectingState) ClientSocket1Connecting();
  });
  connect(ClientSocket1, &QAbstractSocket::connected, this, &TForm1::ClientSocket1Connect);
  connect(ClientSocket1, &QAbstractSocket::disconnected, this, &TForm1::ClientSocket1Disconnect);
  ConnectMenuHandlers();
}

void TForm1::RepaintNow() { repaint(); }

void TForm1::CloseRelaySocket() {
  if (ClientSocket1->state() != QAbstractSocket::UnconnectedState) ClientSocket1->abort();
}

void TForm1::ClientSocket1Lookup() {
  Shape22->setBrushColor(ui::clYellow);
  platform::CurrentClock().Sleep(kNotificationPauseMs);
  RepaintNow();
}

void TForm1::ClientSocket1Connecting() {
  Shape22->setBrushColor(ui::clGreen);
  Button24->setEnabled(true);
  Button25->setEnabled(true);
  platform::CurrentClock().Sleep(kNotificationPauseMs);
  RepaintNow();
}

void TForm1::ClientSocket1Connect() {
  Shape22->setBrushColor(ui::clLime);
  Button24->setEnabled(true);
  Button25->setEnabled(true);
  platform::CurrentClock().Sleep(kNotificationPauseMs);
  RepaintNow();
}

// A relay connection whose socket went away and did not come back (the link reconnects
// within an exchange) is shown as closed once the window runs again.
void TForm1::ClientSocket1Disconnect() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (connKind_ != 3 || !isConnected_ || connecting_) return;
        if (ClientSocket1->state() == QAbstractSocket::ConnectedState) return;
        Form2->StatusAvailable = false;
        isConnected_ = false;
        SetControls();
      },
      Qt::QueuedConnection);
}

bool TForm1::RelayHandshake() {
  const QString host = Edit1->text();
  const QString idDev = Edit2->text();
  if (!app::ValidIdDev(idDev)) {
    ui::ShowMessage(QStringLiteral("Ошибка. Некорректный IDDEV"));
    return false;
  }
  if (!app::ActivateRelaySocket(*ClientSocket1, host, RelayPort())) {
    ui::ShowMessage(QStringLiteral("Невозможно подключиться к IP адресу"));
    return false;
  }
  RelayStop = false;
  for (int attempt = 0; attempt < app::kRelayAttempts;) {
    const app::RelayAttemptResult result = app::RelayAttempt(
        *ClientSocket1, Edit2->text(), [] { ui::ProcessMessages(); }, [this] { return RelayStop; });
    if (result.stopped) {
      CloseRelaySocket();
      platform::CurrentClock().Sleep(kStopPauseMs);
      ui::ShowMessage(QStringLiteral("Соединение разорвано по требованию оператора!"));
      RelayStop = false;
      SetControls();
      return false;
    }
    if (ClientSocket1->state() == QAbstractSocket::ConnectedState) {
      if (result.answer == app::kRelayReady) return true;
      break;
    }
    ++attempt;
    SetControls();
  }
  // No "Ready": the register is not reachable behind the server.
  ui::ShowMessage(QStringLiteral("РРО с данным ID_DEV не подключен!"));
  SetControls();
  return false;
}

void TForm1::Button24Click() {
  ui::ShowMessage(QStringLiteral("Соединение разрывается"));
  CloseRelaySocket();
  isConnected_ = false;
  SetControls();
}

void TForm1::Button25Click() {
  RelayStop = true;
  // While the handshake still waits the link is not open: the restart is not sent, and
  // the handshake ends at the stop request.
  if (isConnected_) qzlink::SendCommand(0xF3, Password() + ";");
  platform::CurrentClock().Sleep(kRestartPauseMs);
  CloseRelaySocket();
  ui::ShowMessage(QStringLiteral("Соединение разрывается, принтер перезагружается."));
  isConnected_ = false;
  SetControls();
}

void TForm1::Button1Click() {
  const QString ini = Form2->IniPath.isEmpty() ? session::ConfigPath() : Form2->IniPath;
  {
    const platform::ProfileReportScope oneMessage;
    session::WriteKeyKeepingLonger(ini, session::cfg::Address, Edit1->text());
    // The activation shows the ID_DEV upper-cased, and only with UseIDdef 1.
    if (session::ReadIntText(ini, session::cfg::UseIdDef) == 1)
      session::WriteKeyKeepingLonger(ini, session::cfg::IdDev, Edit2->text(),
                                     [](const QString& cut) { return cut.toUpper(); });
    else
      session::WriteKey(ini, session::cfg::IdDev, Edit2->text());
  }
  CloseRelaySocket();
  isConnected_ = false;
  SetControls();
  close();
}

void TForm1::FormClose() {
  if (ClientSocket1->state() != QAbstractSocket::ConnectedState) return;
  // Over an open link the register goes back to local access; a socket without an open
  // link (a handshake that failed) is only closed.
  if (isConnected_) {
    int err = 0;
    Form2->LastReply = qzlink::DisplayText(Password(), platform::Utf8ToCp1251("Локальний доступ!"), 2, 0, &err);
    qzlink::SendCommand(0x88, Password() + ";20;0;");
    platform::CurrentClock().Sleep(kClosePauseMs);
  }
  CloseRelaySocket();
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  QMainWindow::closeEvent(event);
  // The message loop ends here and now: the quit Qt posts when the last window goes is
  // dropped by any nested loop entered before it is delivered (a pause that pumps).
  if (event->isAccepted()) QCoreApplication::quit();
}

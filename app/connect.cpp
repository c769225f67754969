// Connecting: opening and identifying the link to the register over the serial port,
// USB or the relay, and disconnecting again.
#include "app/main_window.h"

#include <QTcpSocket>

#include "session/access_password.h"
#include "sales/receipt_window.h"
#include "session/config_keys.h"
#include "app/apply_rules.h"
#include "session/model_rules.h"
#include "session/session_state.h"
#include "console/command_test_window.h"
#include "link/error_text.h"
#include "link/link.h"
#include "link/usb_transport.h"
#include "link/wrappers.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "session/reply_judge.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

namespace {

constexpr int kUsbPauseMs = 300;
constexpr int kDefaultPaymentTypes = 10;

QString FieldText(const qzlink::TReply& reply, int k) { return platform::FromCp1251(reply.Field(k)); }

std::string Password() { return session::DefaultAccessPasswordCp1251(); }

}  // namespace

void TForm1::Button3Click() {
  connKind_ = 1;
  Connect();
}

void TForm1::Button7Click() {
  connKind_ = 2;
  Connect();
}

void TForm1::Button23Click() {
  connKind_ = 3;
  Connect();
}

void TForm1::Connect() {
  // The relay handshake lets window messages run: a second press waits for the first.
  if (connecting_) return;
  connecting_ = true;
  Form2->StatusAvailable = false;
  if (isConnected_) {
    if (connKind_ == 1) {
      if (qzlink::ClosePort() != 0) isConnected_ = false;
    } else {
      if (connKind_ == 3) CloseRelaySocket();
      isConnected_ = false;
    }
    SetControls();
    connecting_ = false;
    return;
  }
  status::SetPaymentTypeCount(kDefaultPaymentTypes);
  ReadConnectTimeKeys(Form2->IniPath);
  bool opened = false;
  if (connKind_ == 1) {
    opened = qzlink::OpenPort(platform::ToCp1251(ComboBox1->currentText()),
                            static_cast<int>(platform::ParseIntLenient(ComboBox2->currentText()))) != -1;
    if (!opened) {
      ui::ShowMessage(QStringLiteral("Невозможно подключить порт"));
      SetControls();
    }
  } else if (connKind_ == 2) {
    qzlink::SetReady(true);
    platform::CurrentClock().Sleep(kUsbPauseMs);
    opened = qzlink::ConnectUsb() == 1;
    if (!opened) SetControls();
  } else if (connKind_ == 3) {
    opened = RelayHandshake();
  }
  if (opened) {
    isConnected_ = true;
    if (!SkipLocalMode) qzlink::SendLocalAccessFrame();
    bool narrow = false;
    if (SendParamsRequest(narrow) && SendDiagnosticRequest()) ApplyDiagnostic(*Form2->LastReply, narrow);
  }
  connecting_ = false;
}

void TForm1::ReadConnectTimeKeys(const QString& ini) {
  Form2->PriorityLevel = session::ReadKey(ini, session::cfg::Level);
  Form2->ElJournalMode = session::ReadKey(ini, session::cfg::ElJournal);
  if (Form21 != nullptr) Form21->BankTerminalPort.BankPortName = session::ReadKey(ini, session::cfg::BankPort);
  if (session::ReadKey(ini, session::cfg::Log) != 0) {
    LogNameBuffer = platform::ToCp1251(session::ReadKey(ini, session::cfg::LogName));
    qzlink::SetLogFile(LogNameBuffer);
  }
  const int retries = session::ReadKey(ini, session::cfg::Reply);
  Form2->VersionOverride = session::ReadKey(ini, session::cfg::Version);
  qzlink::SetRetryCount(retries);
}

// A failed 28h or 80h: the message (none for a request that never left), and the
// program disconnected. A relay socket stays as it is unless no record came back.
void TForm1::ConnectFailed(const QString& message) {
  if (!message.isEmpty()) ui::ShowMessage(message);
  qzlink::ClosePort();
  isConnected_ = false;
  SetControls();
}

namespace {

// The failure message for a reply of the connection's requests; empty when it is good.
QString FailureOf(const qzlink::TReply& reply) {
  if (reply.Has(qzlink::StatusTimeout)) return QStringLiteral("Таймаут устройства! Ошибка!");
  QString reason;
  if (qzlink::ErrorText(reason, reply)) return QString();
  QString message = QStringLiteral("Ошибка подключения регистратора:\n  ") + reason;
  // A spoilt reply has no result code of its own.
  if (session::ReplyCarriesData(reply)) message += QLatin1Char(' ') + platform::FromCp1251(reply.ErrorCode);
  return message;
}

}  // namespace

// Keeps a connect-time reply and judges it; a missing or failed reply ends the connection.
bool TForm1::AcceptConnectReply(qzlink::TReply* reply, int err) {
  if (!session::KeepReply(reply, err)) {
    if (connKind_ == 3) CloseRelaySocket();
    ConnectFailed(QString());
    return false;
  }
  if (const QString failure = FailureOf(*reply); !failure.isEmpty()) {
    ConnectFailed(failure);
    return false;
  }
  return true;
}

bool TForm1::SendParamsRequest(bool& narrow) {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetRegistratorParams(Password(), &err);
  if (!AcceptConnectReply(reply, err)) return false;
  narrow = session::NarrowPaperOf(*reply);
  if (Form14 != nullptr) Form14->LoadFromConfig(Form2->IniPath);
  return true;
}

bool TForm1::SendDiagnosticRequest() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(Password(), &err);
  return AcceptConnectReply(reply, err);
}

void TForm1::ApplyDiagnostic(const qzlink::TReply& reply, bool narrow) {
  TaxGroupCount = session::DecimalFieldOf(reply, 9);
  const QString ini = Form2->IniPath;
  {
    const platform::ProfileReportScope oneMessage;
    // The activation selects the listed port the value names, in any letter case.
    session::WriteKeyKeepingLonger(ini, session::cfg::Port, ComboBox1->currentText(), [this](const QString& cut) {
      const int listed = ComboBox1->findText(cut, Qt::MatchFixedString);
      return listed < 0 ? cut : ComboBox1->itemText(listed);
    });
    session::WriteKey(ini, session::cfg::Speed, ComboBox2->currentText());
  }
  Form2->SerialBaud = connKind_ == 1 ? static_cast<int>(platform::ParseIntLenient(ComboBox2->currentText())) : 0;
  status::TakePaymentTypeCount(reply, QStringLiteral("Проверка состояния регистратора:\n  "));
  ModelName = FieldText(reply, 0);
  app::ApplyModelRules(ModelName, narrow);
  SetStatusText(status::DiagnosticStatusText(reply));
  if ((reply.StatusBytes[0] & 0x01) != 0) SetStatusText(StatusText() + QStringLiteral(" Сервис.реж."));
  Form2->StatusAvailable = true;
  Form2->VersionText = session::VersionTextFor(Form2->VersionOverride, FieldText(reply, 1), Form2->VersionText);
  Form2->VersionNumber = session::VersionNumberOf(Form2->VersionText);
  app::ApplyVersionRules(Form2->VersionNumber);
  SetControls();
}

// Void and close of a pending receipt: every command goes with the default password.
#include "sales/pending_receipt_window.h"

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

// Shows whether a receipt is open on the register and lets the user void or close it. Activation
// asks for the state through AskState, and PendingReceiptViewOf turns one status byte into the two
// button states and the status bar text. After a successful void or close, ShowNoReceipt sets the
// window without asking again. The methods pass the reply on through session::State().LastReply,
// so a reply must be kept before it is read there.
TForm35* Form35 = nullptr;

namespace sales {

// The low four bits are the state and 10h marks a return. Bit 04h lies inside the state, so states
// 5 and 0 are handled first. For example, 14h gives state 4: close and void are both enabled and
// the text names a return receipt. 12h allows only the void, and 05h only the close.
PendingReceiptView PendingReceiptViewOf(uint8_t statusByte2) {
  const int state = statusByte2 & 0x0F;
  const bool returnOpen = (statusByte2 & 0x10) != 0;
  const bool closable = (statusByte2 & 0x04) != 0;
  if (state == 5) return {true, false, QStringLiteral("Открыт нефискальный чек")};
  if (state == 0) return {false, false, QStringLiteral("Нет открытых чеков")};
  return {closable, true, returnOpen ? QStringLiteral("Открыт чек возврата") : QStringLiteral("Открыт фискальный чек")};
}

}  // namespace sales

namespace {
const QString kStateHeading = QStringLiteral("Проверка состояния регистратора:\n  ");
}

TForm35::TForm35(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit1);
  setObjectName(QStringLiteral("Form35"));
  setWindowFlags(status::kToolWindowFlags);
  connect(Button3, &QPushButton::clicked, this, &TForm35::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm35::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm35::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm35::Button1Click);
}

// The code is shown before the reply is judged, so a refusal also leaves its code in Edit1. The
// payment-type count is taken only from a good reply.
bool TForm35::AskState() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(session::DefaultAccessPasswordCp1251(), &err);
  if (!session::KeepReply(reply, err)) return false;
  Edit1->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, kStateHeading)) return false;
  status::TakePaymentTypeCount(*reply, kStateHeading);
  return true;
}

void TForm35::FormActivate() {
  // On failure the buttons and the status bar keep what they showed before.
  if (!AskState()) return;
  const sales::PendingReceiptView view =
      sales::PendingReceiptViewOf(session::State().LastReply->StatusBytes[2]);
  Button2->setEnabled(view.closeEnabled);
  Button3->setEnabled(view.voidEnabled);
  StatusBar1->showMessage(view.text);
}

// Relies on the caller having just kept a good reply, whose code it shows. Both buttons go off
// together, since neither command has a receipt left to act on.
void TForm35::ShowNoReceipt() {
  Edit1->setText(session::ResultCodeText(*session::State().LastReply));
  StatusBar1->showMessage(QStringLiteral("Нет открытых чеков"));
  Button2->setEnabled(false);
  Button3->setEnabled(false);
}

void TForm35::Button3Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::VoidOperation(session::DefaultAccessPasswordCp1251(), 0, &err);
  if (!session::KeepReply(reply, err)) return;
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка аннулирования"),
                                QStringLiteral("Таймаут устройства! Ошибка аннулирования!")))
    return;
  ShowNoReceipt();
}

void TForm35::Button2Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::CloseFiscalReceipt(session::DefaultAccessPasswordCp1251(), 0, &err);
  if (!session::KeepReply(reply, err)) return;
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка закрытия чека"),
                                QStringLiteral("Таймаут устройства! Ошибка закрыиия чека!")))
    return;
  ShowNoReceipt();
}

// Asks for the state afresh and shows its text, but leaves the void and close buttons as they are.
void TForm35::Button4Click() {
  if (!AskState()) return;
  StatusBar1->showMessage(status::DiagnosticStatusText(*session::State().LastReply));
  status::ShowLastReplyStatus();
}

void TForm35::Button1Click() { close(); }

#include "moc_pending_receipt_window.cpp"

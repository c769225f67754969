// The connection panel's register commands (state, restart, storage mode) and the bank
// terminal's port test.
#include "app/main_window.h"

#include "session/access_password.h"
#include "sales/receipt_window.h"
#include "session/session_state.h"
#include "link/error_text.h"
#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/reply_judge.h"
#include "status/status_bytes.h"
#include "ui/lamp.h"
#include "ui/presenter.h"

namespace {

std::string Password() { return session::DefaultAccessPasswordCp1251(); }

// The refusal code of a request SendCommand did not send (0 when it was not refused).
int RefusalCode() { return qzlink::RefusalCode(qzlink::LastRefusal()); }

}  // namespace

void TForm1::Button2Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(Password(), &err);
  // The handler must stop here when KeepReply refuses, because the reply is dereferenced below.
  if (!session::KeepReply(reply, err)) return;
  QString reason;
  // ErrorText returns true when there is no error to show; on false it has filled reason.
  if (!qzlink::ErrorText(reason, *reply)) {
    ui::ShowMessage(QStringLiteral("Проверка состояния регистратора:\n  ") + reason);
    // A spoilt or missing reply holds nothing to show.
    if (!session::ReplyCarriesData(*reply)) return;
  }
  // The reply is applied before the form is shown. An error reply that still carries data also
  // gets here, so its status appears after the message.
  status::ApplyDiagnosticReply(*reply);
  status::ShowStatusBytesForm();
  Form2->StatusAvailable = true;
}

void TForm1::Button8Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::RestartRegistrator(Password(), &err);
  if (!session::KeepReply(reply, err)) return;
  QString reason;
  if (qzlink::ErrorText(reason, *reply)) {
    Form2->StatusAvailable = true;
    return;
  }
  ui::ShowMessage(QStringLiteral("Перезагрузка регистратора:\n  ") + reason);
  // A reply with an error other than a time-out still marks the status as available; after a
  // time-out the flag keeps its former value.
  if (!reply->Has(qzlink::StatusTimeout)) Form2->StatusAvailable = true;
}

void TForm1::Button9Click() {
  // The data is the text of Edit6 with fixed fields behind it: 1111 is sent as 1111;3;1;.
  qzlink::TReply* reply = qzlink::SendCommand(0x88, platform::ToCp1251(Edit6->text()) + ";3;1;");
  // A null reply means the command was not sent, so the refusal code takes the place of the error
  // number.
  if (!session::KeepReply(reply, reply != nullptr ? 0 : RefusalCode())) return;
  QString reason;
  if (!qzlink::ErrorText(reason, *reply)) ui::ShowMessage(QStringLiteral("Ошибка переключения режима:\n  ") + reason);
}

// The colour of Shape2 is the only record of the state. If it is not red, the click just returns
// the panel to its unconnected shape and touches no port; if it is red, the port is tested.
void TForm1::Button4Click() {
  if (Shape2->brushColor() != ui::clRed) {
    Shape2->setBrushColor(ui::clRed);
    Button4->setText(QStringLiteral("Подключить"));
    ComboBox3->setEnabled(true);
    ComboBox4->setEnabled(true);
    return;
  }
  const std::optional<long long> baud = platform::ParseIntStrict(ComboBox4->currentText());
  // The value is parsed as 64 bits but passed on as int, so the range is checked before the cast:
  // 3000000000 parses and is still refused.
  if (!baud || *baud <= 0 || *baud > INT32_MAX) {
    ui::ShowMessage(QStringLiteral("Неверное значение поля \"Скорость порта (бод):\": нужно целое число!"));
    return;
  }
  // Without Form21 there is no terminal port object to test. If the test fails, the lamp stays red
  // and the fields stay editable, so the next click tries again.
  if (Form21 == nullptr ||
      !sales::TestOpenTerminalPort(Form21->BankTerminalPort, ComboBox3->currentText(), static_cast<int>(*baud)))
    return;
  Shape2->setBrushColor(ui::clLime);
  Button4->setText(QStringLiteral("Отключить"));
  ComboBox3->setEnabled(false);
  ComboBox4->setEnabled(false);
}

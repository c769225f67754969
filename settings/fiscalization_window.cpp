// Fiscalization window: 40h, then 80h until the register answers without error (at most
// two minutes, pumping messages between requests, ended by closing the window), then
// 60h, 84h (type 1), 61h with the confirmation line and 65h.
#include "settings/fiscalization_window.h"

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "settings/fiscal_edits.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

// Checks the entered number and passwords, sends the fiscalization command, polls the register
// until it is ready and then prints a confirmation receipt. Button2Click drives the whole run and
// returns at the first step that fails, apart from the info report. The password typed in Edit3
// goes only into the fiscalization command; the polling and the receipt use the default access
// password.
TForm19* Form19 = nullptr;

namespace {

const QString kHeading = QStringLiteral("Фискализация регистратора:\n  ");

}  // namespace

TForm19::TForm19(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit5);
  setObjectName(QStringLiteral("Form19"));
  setWindowFlags(status::kToolWindowFlags);
  Edit3->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm19::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm19::Button1Click);
}

void TForm19::Button2Click() {
  // The length is tested first, so a mismatch is reported only for two entries of six Windows-1251
  // bytes each. Edit2 is just the repetition; Edit1 is what gets sent.
  if (settings::Cp1251Length(Edit1->text()) != 6 || settings::Cp1251Length(Edit2->text()) != 6) {
    ui::ShowMessage(QStringLiteral("Длина пароля - 6!"));
    return;
  }
  if (Edit1->text() != Edit2->text()) {
    ui::ShowMessage(QStringLiteral("Пароли не совпадают"));
    return;
  }
  if (!session::CheckParam(Edit4->text(), QStringLiteral("Заводской номер ККМ")) ||
      !session::CheckParam(Edit1->text(), QStringLiteral("Пароль налогового инспектора")) ||
      !session::CheckParam(Edit3->text(), settings::kPasswordField))
    return;
  int err = 0;
  qzlink::TReply* reply = qzlink::Fiscalize(platform::ToCp1251(Edit3->text()), platform::ToCp1251(Edit4->text()),
                                            platform::ToCp1251(Edit1->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  Edit5->setText(session::ResultCodeText(*reply));
  // Only an accepted command leads to the wait and the receipt.
  if (!session::JudgeReply(*reply, kHeading)) return;

  Button2->setEnabled(false);  // messages are pumped while waiting: no second run meanwhile
  const bool ready = WaitForRegister();
  // Enabled again before the outcome is looked at, so the button also comes back after a time-out.
  Button2->setEnabled(true);
  if (!ready) return;

  const std::string password = session::DefaultAccessPasswordCp1251();
  if (!ReceiptStep(qzlink::OpenNonFiscalReceipt(password, &err), err)) return;
  ReceiptStep(qzlink::PrintInfoReport(password, 1, &err), err);  // a failure here does not end the run
  if (!ReceiptStep(qzlink::PrintText(password, platform::Utf8ToCp1251("РЕГИСТРАТОР ФИСКАЛИЗИРОВАНО УСПЕШНО!"), &err),
                   err)) {
    // The receipt is already open at this point, so it is closed before the run ends.
    CloseReceiptAfterFailure(password);
    return;
  }
  if (!ReceiptStep(qzlink::CloseNonFiscalReceipt(password, &err), err)) return;
  ui::ShowMessage(QStringLiteral("Фискализация регистратора - Успешно!"));
}

bool TForm19::WaitForRegister() {
  platform::Clock& clock = platform::CurrentClock();
  // Fixed once before the loop, so slow replies use up the wait as well as the pauses.
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(kWaitLimitMs);
  const std::string password = session::DefaultAccessPasswordCp1251();
  for (;;) {
    int err = 0;
    qzlink::TReply* reply = qzlink::GetDiagnosticInfo(password, &err);
    if (!session::KeepReply(reply, err)) return false;
    // The reply is judged before the deadline is looked at: at least one request goes out, and a
    // good reply counts even when it comes late.
    if (session::ReplyIsGood(*reply)) return true;
    // Messages are handled during the pause, so the window may be closed in it; that is why
    // visibility is tested right afterwards.
    ui::Pause(kWaitPauseMs);
    if (!isVisible()) return false;  // the engineer closed the window
    if (clock.NowMs() >= deadline) {
      // The limit is shown in seconds: 120000 / 1000 gives 120.
      ui::ShowMessage(kHeading + QStringLiteral("Регистратор не ответил без ошибки за ") +
                      QString::number(kWaitLimitMs / 1000) +
                      QStringLiteral(" секунд. Фискализацию подтвердить не удалось, чек не печатался."));
      return false;
    }
  }
}

// The command has already run when this is entered, because the call is written as the argument.
// What is left is to keep the reply, show its code and judge it.
bool TForm19::ReceiptStep(qzlink::TReply* reply, int err) {
  if (!session::KeepReply(reply, err)) return false;
  Edit5->setText(session::ResultCodeText(*reply));
  return session::JudgeReply(*reply, kHeading);
}

// Edit5 is not written here, so it keeps the result code of the line that failed.
void TForm19::CloseReceiptAfterFailure(const std::string& password) {
  int err = 0;
  qzlink::TReply* reply = qzlink::CloseNonFiscalReceipt(password, &err);
  if (!session::KeepReply(reply, err)) return;
  session::JudgeReply(*reply, kHeading);
}

void TForm19::Button1Click() { close(); }

#include "moc_fiscalization_window.cpp"

// Last acquirer session window: FCh into the date and time edits.
#include "network/acquirer_session_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "network/diagnostic_texts.h"
#include "network/server_window_steps.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

TForm53* Form53 = nullptr;

TForm53::TForm53(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit7);
  setObjectName(QStringLiteral("Form53"));
  setWindowFlags(status::kToolWindowFlags);
  // The default is just a starting value: Button2Click sends whatever the edit holds at the time
  // of the click.
  Edit3->setText(session::DefaultAccessPassword());
  Edit7->setText(QStringLiteral("0000"));
  connect(Button2, &QPushButton::clicked, this, &TForm53::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm53::Button1Click);
}

// Both edits are emptied before the command is sent, so a request that fails cannot leave the
// previous session on display as if it were the answer.
void TForm53::Button2Click() {
  Edit1->clear();
  Edit2->clear();
  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdLastAcquirerSession, network::ModemReportText(network::Cp1251(Edit3)));
  if (!session::KeepReply(reply)) return;
  // A timeout returns before Edit7 is written, which therefore keeps the code of an earlier reply,
  // or the initial "0000".
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QString::fromUtf8(session::kTimeoutMessage));
    return;
  }
  Edit7->setText(session::ResultCodeText(*reply));
  // A frame with a bad checksum carries no data worth showing.
  if (!reply->Has(qzlink::StatusBadChecksum)) {
    // The date and time are filled in before the reply is judged as a whole, so they can appear
    // together with the error message below.
    Edit1->setText(platform::FromCp1251(reply->Field(0)));
    Edit2->setText(platform::FromCp1251(reply->Field(1)));
  }
  // A good reply brings no message; the filled edits are the sign of success.
  if (!session::ReplyIsGood(*reply)) ui::ShowMessage(QStringLiteral("Состояние модема. Ошибка!"));
}

void TForm53::Button1Click() { close(); }

#include "moc_acquirer_session_window.cpp"

// Modem-state window of the modem family: EAh into five edits.
#include "network/modem_state_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "network/diagnostic_texts.h"
#include "network/server_window_steps.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "status/window_flags.h"

TForm44* Form44 = nullptr;

TForm44::TForm44(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form44"));
  setWindowFlags(status::kToolWindowFlags);
  // Only a starting value: Button2Click reads the edit again at each click.
  Edit3->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm44::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm44::Button1Click);
}

void TForm44::Button2Click() {
  // The overload without a print flag is used, so the request is just "password;".
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdModemReport, network::ModemReportText(network::Cp1251(Edit3)));
  // Has to come before the reply is dereferenced below.
  if (!session::KeepReply(reply)) return;
  // Only a fresh, good reply fills the edits.
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Состояние модема. Ошибка!"))) return;
  Edit32->setText(platform::FromCp1251(reply->Field(0)));
  QLineEdit* const dates[] = {Edit35, Edit36, Edit37};
  // Fields 1 to 3 get their separators while still bytes and are then converted for display:
  // "0102030405" appears as "01-02-03 04:05".
  for (int i = 0; i < 3; ++i) dates[i]->setText(platform::FromCp1251(network::ModemDateTime(reply->Field(1 + i))));
  // Field 4 is shown as received; no separators are inserted.
  Edit1->setText(platform::FromCp1251(reply->Field(4)));
}

void TForm44::Button1Click() { close(); }

#include "moc_modem_state_window.cpp"

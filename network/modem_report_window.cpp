// Modem-state window of the other models: EAh with the print flag, 88h counter 21.
#include "network/modem_report_window.h"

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

TForm51* Form51 = nullptr;

namespace {

const QString kFailure = QStringLiteral("Состояние модема. Ошибка!");

// A kept reply: false after the time-out message; otherwise the result code is shown and
// false after the failure message.
bool Judge(const qzlink::TReply& reply, QLineEdit* codeEdit) {
  // On a time-out the edit is left alone, so it still shows the code of an earlier reply.
  if (reply.Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(QString::fromUtf8(session::kTimeoutMessage));
    return false;
  }
  // Written before the verdict, so the code of a refused command can be read as well.
  codeEdit->setText(session::ResultCodeText(reply));
  if (session::ReplyIsGood(reply)) return true;
  ui::ShowMessage(kFailure);
  return false;
}

}  // namespace

TForm51::TForm51(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit7);
  setObjectName(QStringLiteral("Form51"));
  setWindowFlags(status::kNoCloseBoxFlags);
  Edit3->setText(session::DefaultAccessPassword());
  // Shown until the first reply that is not a time-out brings a code.
  Edit7->setText(QStringLiteral("0000"));
  for (QCheckBox* box : {CheckBox9, CheckBox10, CheckBox12, CheckBox11, CheckBox13, CheckBox14, CheckBox15, CheckBox16})
    box->setAttribute(Qt::WA_TransparentForMouseEvents);  // they only display
  connect(Button28, &QPushButton::clicked, this, &TForm51::Button28Click);
  connect(Button2, &QPushButton::clicked, this, &TForm51::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm51::Button1Click);
}

void TForm51::Button28Click() {
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdModemReport,
                                              network::ModemReportText(network::Cp1251(Edit3), CheckBox8->isChecked()));
  // The order of the tests matters: Judge dereferences the reply, so KeepReply has to accept it
  // first. On failure the edits and boxes keep their earlier values.
  if (!session::KeepReply(reply) || !Judge(*reply, Edit7)) return;
  QLineEdit* const edits[] = {Edit32, Edit35, Edit36, Edit37};
  // Fields 1 to 4 are shown as received, without the separators that ModemDateTime would insert.
  for (int i = 0; i < 4; ++i) edits[i]->setText(platform::FromCp1251(reply->Field(1 + i)));
  const uint8_t state = network::ModemStateByte(reply->Field(0));
  // The index is the bit number, so the order is part of the meaning: bit 2 belongs to CheckBox12
  // and bit 3 to CheckBox11.
  QCheckBox* const bits[] = {CheckBox9, CheckBox10, CheckBox12, CheckBox11, CheckBox13, CheckBox14, CheckBox15, CheckBox16};
  // A field of "05" gives state 5, which checks CheckBox9 and CheckBox12 and clears the other six.
  for (int bit = 0; bit < 8; ++bit) bits[bit]->setChecked((state >> bit) & 1);
}

void TForm51::Button2Click() {
  // The default password is sent here, whatever Edit3 holds.
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdSetServiceCounter,
                                              session::DefaultAccessPasswordCp1251() + ";21;1;");
  // Judge's result is not needed because nothing follows; success shows only as the result code in
  // Edit7.
  if (session::KeepReply(reply)) Judge(*reply, Edit7);
}

void TForm51::Button1Click() { close(); }

#include "moc_modem_report_window.cpp"

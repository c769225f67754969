// Access test window: 97h with the default password, the three servers' results.
#include "network/access_test_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "network/diagnostic_texts.h"
#include "network/server_window_steps.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/report_texts.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"

TForm62* Form62 = nullptr;

TForm62::TForm62(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  // An address or a DNS name, with its port.
  for (QLineEdit* address : {Edit1, Edit2, Edit4}) ui::ShowTextFromStart(address);
  setObjectName(QStringLiteral("Form62"));
  setWindowFlags(status::kToolWindowFlags);
  for (QGroupBox* group : {GroupBox1, GroupBox2, GroupBox3}) group->setEnabled(false);
  SpeedButton2->setMaximumWidth(32);
  connect(Button1, &QPushButton::clicked, this, &TForm62::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm62::Button3Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TForm62::SpeedButton2Click);
  connect(Button2, &QPushButton::clicked, this, &TForm62::Button2Click);
}

void TForm62::Button1Click() {
  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdAccessTest, network::ModemReportText(session::DefaultAccessPasswordCp1251()));
  if (!session::KeepReply(reply)) return;
  Edit3->setText(session::ResultCodeText(*reply));
  // Only a fresh reply with a good checksum and code fills the results.
  if (!session::JudgeReply(*reply, QStringLiteral("Тест доступа к удаленным серверам:\n  "))) {
    if (!reply->Has(qzlink::StatusTimeout)) Edit5->setText(status::StatusBytesText(reply->StatusBytes));
    return;
  }
  QLineEdit* const addresses[] = {Edit1, Edit2, Edit4};
  QCheckBox* const found[] = {CheckBox1, CheckBox4, CheckBox2};
  for (int i = 0; i < 3; ++i) {
    addresses[i]->setText(platform::FromCp1251(reply->Field(2 * i)));
    found[i]->setChecked(reply->Field(2 * i + 1) == "1");
  }
  ui::ShowMessage(network::SuccessMessage());
}

void TForm62::Button3Click() {
  for (QLineEdit* edit : {Edit1, Edit2, Edit4}) edit->clear();
  for (QCheckBox* box : {CheckBox1, CheckBox4, CheckBox2}) box->setChecked(false);
}

// The last reply as it stands; StatusAvailable is left as it is.
void TForm62::SpeedButton2Click() { status::ShowStatusBytesForm(); }

void TForm62::Button2Click() { close(); }

#include "moc_access_test_window.cpp"

// Free-resources window: asks the register what it permits and how much is free (A0h)
// and shows the answer in a panel that only displays.
#include "status/resources_window.h"

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/report_texts.h"
#include "status/report_window_flags.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

// Sends one query with the typed password and spreads the reply over the panel: the first six
// fields become check marks, the next six become texts. The fields are read only after the reply
// was kept and judged good, so a failed query changes the result code and leaves the earlier
// values showing. The status button follows the query: it is off after activation and on closing,
// and goes on once a query is about to be sent.
TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit8);
  setObjectName(QStringLiteral("Form10"));
  setWindowFlags(status::kToolCloseOnlyFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm10::Button1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm10::Button4Click);
  connect(Button2, &QPushButton::clicked, this, &TForm10::Button2Click);
}

void TForm10::FormActivate() {
  Edit8->clear();
  Button4->setEnabled(false);
}

void TForm10::Button1Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // Comes after the password check, so a refused password leaves the status button and the old
  // result code as they were.
  Button4->setEnabled(true);
  Edit8->clear();
  int err = 0;
  qzlink::TReply* reply = qzlink::GetResourcesAndStatus(platform::ToCp1251(Edit1->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  Edit8->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Информация о свободных ресурсах и статусе:\n  "))) return;
  // A reply with fewer fields shows the missing ones empty (and their flags clear).
  QCheckBox* const flags[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6};
  for (int k = 0; k < 6; ++k) flags[k]->setChecked(status::ResourceFlagSet(reply->Field(k)));
  QLineEdit* const values[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
  // With k = 2 this puts field 8 into Edit4.
  for (int k = 0; k < 6; ++k) values[k]->setText(platform::FromCp1251(reply->Field(6 + k)));
  ui::ShowMessage(QStringLiteral("Информация о свободных ресурсах и статусе - Успешно!"));
}

void TForm10::Button4Click() { status::ShowLastReplyStatus(); }

void TForm10::Button2Click() {
  Button4->setEnabled(false);
  close();
}

#include "moc_resources_window.cpp"

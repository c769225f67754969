// Daily reports window: the X report (A1h type 1), the Z report (type 0) and the
// clearing of the control tape (type 2).
#include "status/daily_reports_window.h"

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/report_window_flags.h"
#include "status/status_bytes.h"

// Prints the register's daily reports and clears its control tape. The three handlers that talk to
// the register check the password field first and then go through SendReport, passing a report
// type and a heading for JudgeReply. SendReport puts the result code in Edit3. A reply that passes
// JudgeReply also enables Button4, which shows the last reply's status, and sets StatusAvailable
// in the shared session state.
TForm23* Form23 = nullptr;

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kReportsHeading = QStringLiteral("Печать дневных отчетов:\n  ");

}  // namespace

TForm23::TForm23(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form23"));
  setWindowFlags(status::kToolCloseOnlyFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm23::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm23::Button3Click);
  connect(Button6, &QPushButton::clicked, this, &TForm23::Button6Click);
  connect(Button4, &QPushButton::clicked, this, &TForm23::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm23::Button1Click);
}

// Nothing: the code edit and the status button carry over from one showing to the next.
void TForm23::FormActivate() {}

bool TForm23::SendReport(int reportType, const QString& heading) {
  int err = 0;
  qzlink::TReply* reply = qzlink::PrintReport(platform::ToCp1251(Edit1->text()), reportType, &err);
  // The reply may be dereferenced only after KeepReply has accepted it.
  if (!session::KeepReply(reply, err)) return false;
  // The code is shown before the reply is judged, so a refused report still leaves its code in
  // Edit3.
  Edit3->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, heading)) return false;
  Button4->setEnabled(true);
  session::State().StatusAvailable = true;
  return true;
}

void TForm23::Button2Click() {
  // A rejected password field returns before anything changes, so the earlier code stays on show.
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  Button4->setEnabled(true);
  Edit3->clear();
  SendReport(1, kReportsHeading);
}

void TForm23::Button3Click() {
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  Button4->setEnabled(true);
  session::State().StatusAvailable = true;
  Edit3->clear();
  SendReport(0, kReportsHeading);
}

void TForm23::Button6Click() {
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  // Edit3 is not cleared first here: the earlier code stays until a reply has been kept.
  SendReport(2, QStringLiteral("Обнуление контрольной ленты:\n  "));
}

void TForm23::Button4Click() { status::ShowLastReplyStatus(); }

void TForm23::Button1Click() {
  // FormActivate resets nothing, so the code and the status button are reset here, on the way out.
  Edit3->clear();
  Button4->setEnabled(false);
  session::State().StatusAvailable = true;
  close();
}

#include "moc_daily_reports_window.cpp"

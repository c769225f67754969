// Copies window: EFh with the range of Z-report numbers as typed and what to print.
#include "status/z_report_copies_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/report_texts.h"
#include "status/report_window_flags.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

TForm63* Form63 = nullptr;

TForm63::TForm63(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form63"));
  setWindowFlags(status::kToolCloseOnlyFlags);
  ComboBox1->setCurrentIndex(-1);
  connect(Button2, &QPushButton::clicked, this, &TForm63::Button2Click);
  connect(SpeedButton2, &QPushButton::clicked, this, &TForm63::SpeedButton2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm63::Button1Click);
}

void TForm63::Button2Click() {
  if (!status::ParseReportNumber(Edit1->text()) || !status::ParseReportNumber(Edit2->text())) {
    ui::ShowMessage(QStringLiteral("Неправильный номер отчета. Ошибка!"));
    return;
  }
  // The typed text picks the item; text that is no item sends -1.
  const int what = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly);
  const std::string data = session::DefaultAccessPasswordCp1251() + ";" + platform::ToCp1251(Edit1->text()) + ";" +
                           platform::ToCp1251(Edit2->text()) + ";" + platform::FormatC("%d", what) + ";";
  qzlink::TReply* reply = qzlink::SendCommand(0xEF, data);
  if (!session::KeepReply(reply)) return;
  Edit3->setText(session::ResultCodeText(*reply));
  if (session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("Успешно!"));
    return;
  }
  ui::ShowMessage(QStringLiteral("Печать копии очетов:\n  ") + session::ReplyReason(*reply));
  if (reply->Has(qzlink::StatusTimeout)) return;
  // A failed reply is never followed by "Успешно!", also when a bad checksum came with
  // the code "0000".
  Edit5->setText(status::StatusBytesText(reply->StatusBytes));
}

void TForm63::SpeedButton2Click() { status::ShowStatusBytesForm(); }

void TForm63::Button1Click() { close(); }

#include "moc_z_report_copies_window.cpp"

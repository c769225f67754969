// Additional daily reports window: A6h with the chosen report type between the opening
// (60h) and the closing (65h) of a non-fiscal receipt.
#include "status/additional_report_window.h"

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/result_code.h"
#include "status/receipt_report.h"
#include "status/report_window_flags.h"
#include "status/status_bytes.h"

TForm31* Form31 = nullptr;

TForm31::TForm31(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form31"));
  setWindowFlags(status::kToolMinimiseOnlyFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm31::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm31::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm31::Button1Click);
}

void TForm31::FormActivate() { ComboBox1->setCurrentIndex(0); }

void TForm31::Button2Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  const int type = ComboBox1->currentIndex();
  // Once the receipt is open it is closed again, also after a failed report.
  status::RunReportInReceipt(
      {QStringLiteral("Печать дополнительных дневных отчетов :\n  "),
       QStringLiteral("Печать дополнительных дневных отчетов:\n  ")},
      [&](int* err) { return qzlink::PrintAdditionalReport(password, type, 0, 0, err); },
      [this](const QString& code) { Edit3->setText(code); });
}

void TForm31::Button4Click() { status::ShowLastReplyStatus(); }

void TForm31::Button1Click() { close(); }

#include "moc_additional_report_window.cpp"

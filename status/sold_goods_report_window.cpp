// Sold-goods report window: A4h for a range of goods codes between the opening (60h) and
// the closing (65h) of a non-fiscal receipt; its status button asks for the diagnostic
// information (80h) first.
#include "status/sold_goods_report_window.h"

#include <limits>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/receipt_report.h"
#include "status/report_texts.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"

// Prints the sold-goods report for the codes typed in Edit2 and Edit4 and shows the result codes
// in Edit3. Button2Click checks the password and both codes, then passes RunReportInReceipt a
// callback for the report command; that function opens and closes the receipt around it with the
// default password, not the typed one. Button4Click is a separate exchange that fetches the
// diagnostic reply before the status is shown, and it leaves Edit3 alone.
TForm24* Form24 = nullptr;

TForm24::TForm24(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form24"));
  setWindowFlags(status::kToolWindowFlags);
  Edit2->setText(QStringLiteral("0"));
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm24::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm24::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm24::Button1Click);
}

void TForm24::FormActivate() {
  const session::SessionState& s = session::State();
  // Worked out again on activation from the session's version and priority level, so a last code
  // typed earlier is replaced, while the first code keeps its text.
  Edit4->setText(status::DefaultLastGoodsCode(s.VersionText, s.PriorityLevel));
  Edit3->clear();
  Button4->setEnabled(false);
}

void TForm24::Button2Click() {
  Button4->setEnabled(true);
  Edit3->clear();
  // Every typed value is checked before the receipt is opened.
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // The 64-bit range is needed: the wide default of fourteen nines, 99999999999999, is far above
  // the 32-bit limit of 2147483647.
  constexpr long long kMin = std::numeric_limits<long long>::min();
  constexpr long long kMax = std::numeric_limits<long long>::max();
  const std::optional<long long> first = session::CheckInteger(Edit2->text(), kMin, kMax, QStringLiteral("Код первого товара"));
  if (!first) return;
  const std::optional<long long> last = session::CheckInteger(Edit4->text(), kMin, kMax, QStringLiteral("Код последнего товара"));
  if (!last) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  const QString heading = QStringLiteral("Отчет по реализованным товарам:\n  ");
  status::RunReportInReceipt(
      {heading, heading}, [&](int* err) { return qzlink::PrintSoldGoodsReport(password, *first, *last, err); },
      [this](const QString& code) { Edit3->setText(code); });
}

void TForm24::Button4Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(session::DefaultAccessPasswordCp1251(), &err);
  // Only an accepted reply is applied and shown; after a failure the handler ends here without
  // either step.
  if (!session::AcceptReply(reply, err, QStringLiteral("Проверка состояния регистратора:\n  "))) return;
  status::ApplyDiagnosticReply(*reply);
  status::ShowLastReplyStatus();
}

void TForm24::Button1Click() {
  Button4->setEnabled(false);
  close();
}

#include "moc_sold_goods_report_window.cpp"

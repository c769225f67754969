// Service cash window: a service deposit or withdrawal, directly or in a service receipt.
#include "sales/service_cash_window.h"

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/amount_text.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "session/session_state.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"

TForm9* Form9 = nullptr;

namespace {

// The receipt kind PostCash opens when the cash cannot be posted directly; a receipt opened with
// it is ended by CloseNonFiscalReceipt, on success and on failure alike.
constexpr int kServiceReceipt = 2;

}  // namespace

TForm9::TForm9(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  ui::ShowTextFromStart(Edit2);  // the register's cash, as many digits as it holds
  setObjectName(QStringLiteral("Form9"));
  setWindowFlags(status::kToolWindowFlags);
  Edit5->setText(session::DefaultAccessPassword());
  connect(Button3, &QPushButton::clicked, this, &TForm9::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
}

// The model is tested first, so a name containing GLD-700+ takes the direct path whatever the
// version or priority. Otherwise the version must match one of three texts exactly: "2.02" with
// priority "high" goes through a service receipt, with another priority it is direct, and "2.04"
// always goes through a receipt.
bool TForm9::DirectPath(const QString& model, const QString& version, const QString& priority) {
  if (model.contains(QStringLiteral("GLD-700+"))) return true;
  const bool oldVersion = version == QLatin1String("2.01") || version == QLatin1String("2.02") ||
                          version == QLatin1String("2.03");
  return oldVersion && priority != QLatin1String("high");
}

void TForm9::Button3Click() { PostCash(false); }

void TForm9::Button2Click() { PostCash(true); }

// Does the work of both buttons. The amount, operator number and password are checked before the
// first command, so a typing mistake leaves the register untouched.
void TForm9::PostCash(bool withdrawal) {
  const QString operation =
      withdrawal ? QStringLiteral("Служебное изъятие денег") : QStringLiteral("Служебный внос денег");
  const std::optional<double> amount = sales::TextToAmount(Edit1->text());
  if (!amount) {
    ui::ShowMessage(QStringLiteral("Неверно введенная сумма.\nРазделитель дробной части '.' либо ','"));
    return;
  }
  // The sign alone tells the register the direction: a typed 50 is sent as 50 for a deposit and as
  // -50 for a withdrawal.
  const double signedAmount = withdrawal ? -*amount : *amount;
  // The 32-bit bounds make the later cast to int lossless.
  const std::optional<long long> operatorNumber =
      session::CheckInteger(Edit3->text(), INT32_MIN, INT32_MAX, QStringLiteral("Номер оператора"));
  if (!operatorNumber || !session::CheckParam(Edit5->text(), QStringLiteral("Пароль"))) return;
  const std::string password = platform::ToCp1251(Edit5->text());
  const int op = static_cast<int>(*operatorNumber);
  const QString failure = operation + QStringLiteral(":\n  ");
  const QString success = operation + QStringLiteral(" - Успешно!");
  const session::SessionState& state = session::State();
  int err = 0;
  if (DirectPath(session::ConnectedModel(), state.VersionText, state.PriorityLevel)) {
    qzlink::TReply* reply = qzlink::ServiceCashInOut(password, op, signedAmount, &err);
    if (!session::AcceptReply(reply, err, failure)) return;
    Edit2->setText(platform::FromCp1251(reply->Field(0)));
    ui::ShowMessage(success);
    return;
  }
  // A refused opening returns at once, since there is no receipt to close yet.
  if (!session::AcceptReply(qzlink::OpenFiscalReceipt(password, op, 0, kServiceReceipt, &err), err, QString())) return;
  qzlink::TReply* reply = qzlink::ServiceCashInOutInReceipt(password, 0, signedAmount, &err);
  if (!session::AcceptReply(reply, err, failure)) {
    // The service receipt is closed again, so it never stays open on the register.
    session::AcceptReply(qzlink::CloseNonFiscalReceipt(password, &err), err, QString());
    return;
  }
  // The cash is shown before the closing because the register has already accepted the amount; if
  // the closing then fails, the new figure stays visible but the success message is not shown.
  Edit2->setText(platform::FromCp1251(reply->Field(0)));
  if (!session::AcceptReply(qzlink::CloseNonFiscalReceipt(password, &err), err, QString())) return;
  ui::ShowMessage(success);
}

void TForm9::Button1Click() { close(); }

#include "moc_service_cash_window.cpp"

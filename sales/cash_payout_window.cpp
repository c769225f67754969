// Cash payout window: the amount, commission and acquiring texts of a card operation.
#include "sales/cash_payout_window.h"

#include <array>
#include <climits>
#include <string>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/acquiring_texts.h"
#include "sales/amount_text.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

TForm66* Form66 = nullptr;

namespace {

// Goes only with the opening command of the later versions; the 5.02 path opens no receipt and
// does not use it.
constexpr int kPayoutReceipt = 16;

}  // namespace

TForm66::TForm66(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit11);
  setObjectName(QStringLiteral("Form66"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm66::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm66::Button3Click);
}

void TForm66::Button1Click() {
  const double version = session::State().VersionNumber;
  if (version < sales::kVersion502) {
    ui::ShowMessage(sales::kUnsupportedVersionMessage);
    return;
  }
  // All fields are read and checked before the first command, so a bad entry ends the press with
  // nothing sent and no receipt opened.
  const std::optional<sales::AmountAndCommission> money = sales::ReadAmountAndCommission(Edit3, Edit4);
  if (!money) return;
  const double amount = money->amount;
  const double commission = money->commission;
  // These bounds are what lets the number be narrowed to int below without changing its value.
  const std::optional<long long> operatorNumber =
      session::CheckInteger(Edit2->text(), 0, INT_MAX, QStringLiteral("Номер оператора"));
  if (!operatorNumber || !session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  const std::optional<sales::AcquiringTexts> texts =
      sales::ReadAcquiringTexts({Edit5, Edit6, Edit7, Edit8, Edit9, Edit10}, {Label5, Label6, Label7, Label8, Label9, Label10});
  if (!texts) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  const int op = static_cast<int>(*operatorNumber);
  const sales::AcquiringTexts& t = *texts;

  // Keeps the reply, shows its code and judges it; false ends the press.
  const auto judge = [this](qzlink::TReply* reply, int err, const QString& failure, const QString& timeout) {
    // This has to come first: the reply is dereferenced only once KeepReply has returned true.
    if (!session::KeepReply(reply, err)) return false;
    // Set before the judgement, so the code of a refused reply is shown as well.
    Edit11->setText(session::ResultCodeText(*reply));
    return session::JudgeReplyFixed(*reply, failure, timeout);
  };
  int err = 0;
  // Lower versions have already returned, so only an exact match takes the single-command path and
  // the steps after this block serve higher versions.
  if (version == sales::kVersion502) {
    judge(qzlink::CashPayout(password, op, amount, commission, t[0], t[1], t[2], t[3], t[4], t[5], &err), err,
          QStringLiteral("Ошибка выплаты"), QStringLiteral("Таймаут устройства! Ошибка выплаты!"));
    return;
  }
  // From here each command is sent only if the one before it was judged good.
  if (!judge(qzlink::OpenFiscalReceipt(password, op, 1, kPayoutReceipt, &err), err,
             QStringLiteral("Ошибка открытия чека"), QStringLiteral("Таймаут устройства! Ошибка открытия чека!")))
    return;
  // The operator number has already gone with the opening command, so -1 takes its place here.
  if (!judge(qzlink::CashPayout(password, -1, amount, commission, t[0], t[1], t[2], t[3], t[4], t[5], &err), err,
             QStringLiteral("Ошибка выплаты наличности"),
             QStringLiteral("Таймаут устройства! Ошибка выплаты наличности!")))
    return;
  // Nothing is sent after the closing command, so the handler has no use for its verdict.
  judge(qzlink::CloseFiscalReceipt(password, 1, &err), err, QStringLiteral("Ошибка закрытия чека"),
        QStringLiteral("Таймаут устройства! Ошибка закрыиия чека!"));
}

void TForm66::Button3Click() { close(); }

#include "moc_cash_payout_window.cpp"

// Electronic payment window: one 7Bh with the payment kind, amounts and acquiring texts.
#include "sales/electronic_payment_window.h"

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

TForm68* Form68 = nullptr;

TForm68::TForm68(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit11);
  setObjectName(QStringLiteral("Form68"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm68::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm68::Button3Click);
}

void TForm68::Button1Click() {
  // Tested before any field is read, so on a lower version the press ends whatever was entered.
  if (session::State().VersionNumber < sales::kVersion503) {
    ui::ShowMessage(sales::kUnsupportedVersionMessage);
    return;
  }
  const std::optional<sales::AmountAndCommission> money = sales::ReadAmountAndCommission(Edit3, Edit4);
  if (!money) return;
  const double amount = money->amount;
  const double commission = money->commission;
  // The bounds are those of int, negative values included, so the cast in the call below keeps the
  // value.
  const std::optional<long long> kind =
      session::CheckInteger(Edit2->text(), INT_MIN, INT_MAX, sales::FieldName(Label2));
  if (!kind) return;
  const std::optional<long long> signature =
      session::CheckInteger(Edit12->text(), INT_MIN, INT_MAX, sales::FieldName(Label12));
  if (!signature || !session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // The two lists pair each edit with the label that names it, and their order fixes the indexes
  // used below: Edit13 goes with Label11 and becomes t[6].
  const auto fields = sales::ReadFields({Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit13},
                                        {Label5, Label6, Label7, Label8, Label9, Label10, Label11});
  if (!fields) return;
  // Refers into fields without copying, so fields has to stay alive until the command is built.
  const std::vector<std::string>& t = *fields;
  int err = 0;
  // The signature is checked before the texts but passed after them. The call is a statement of
  // its own, so it has finished with err before KeepReply receives it.
  qzlink::TReply* reply = qzlink::MakeElectronicPayment(
      platform::ToCp1251(Edit1->text()), static_cast<int>(*kind), amount, commission, t[0], t[1], t[2], t[3], t[4],
      t[5], t[6], static_cast<int>(*signature), &err);
  if (!session::KeepReply(reply, err)) return;
  // Shown before the judgement, so a refused payment leaves its code in the window too.
  Edit11->setText(session::ResultCodeText(*reply));
  session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка оплаты"), QStringLiteral("Таймаут устройства! Ошибка оплаты!"));
}

void TForm68::Button3Click() { close(); }

#include "moc_electronic_payment_window.cpp"

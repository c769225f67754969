// Operators window: 2Fh sets an operator's password and name, 30h reads the name and
// whether sales were made, 2Ch deletes an operator (-1 all of them).
#include "settings/operators_window.h"

#include <limits>

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "ui/presenter.h"

TForm12* Form12 = nullptr;

namespace {

// Both lengths are handed to CheckParamLength when an operator is set; reading and deleting do not
// use them.
constexpr int kNameLength = 20;
constexpr int kPasswordLength = 6;

const QString kPasswordField = QStringLiteral("Пароль");

}  // namespace

TForm12::TForm12(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit6);
  setObjectName(QStringLiteral("Form12"));
  // Edit1 holds the password to be given to the operator, Edit4 the access password sent with each
  // command. Both start from the same default but are read separately.
  Edit1->setText(session::DefaultAccessPassword());
  Edit4->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm12::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm12::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm12::Button4Click);
  connect(Button2, &QPushButton::clicked, this, &TForm12::Button2Click);
}

void TForm12::RunOperatorCommand(
    const std::function<qzlink::TReply*(const std::string& password, int number, int* err)>& send,
    const std::function<void(const qzlink::TReply&)>& success) {
  // The number is parsed as long long and must fit an int before the cast below: 3000000000 gets
  // the message instead of wrapping to -1294967296. Negative numbers pass, because deletion uses
  // -1 for all operators.
  const std::optional<long long> number = platform::ParseIntStrict(Edit5->text());
  if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
    ui::ShowMessage(QStringLiteral("Ошибка! Номер оператора неверный."));
    return;
  }
  if (!session::CheckParam(Edit4->text(), kPasswordField)) return;
  int err = 0;
  qzlink::TReply* reply = send(platform::ToCp1251(Edit4->text()), static_cast<int>(*number), &err);
  // This check must come before the first use of *reply, since a command can end without a record.
  if (!session::KeepReply(reply, err)) return;
  // The code is shown before the verdict, so a command the register rejects still leaves its code
  // in Edit6.
  Edit6->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Оператор ") + QString::number(*number) + QStringLiteral(" \n  ")))
    return;
  // Commands with nothing to show pass nullptr; calling an empty std::function would throw, hence
  // the test.
  if (success) success(*reply);
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm12::Button1Click() {
  const QString name = Edit2->text();
  const QString password = Edit1->text();
  // The number is parsed here as well, so that a bad one is reported before the name and password
  // are checked. Its int range is tested later, in RunOperatorCommand.
  if (!platform::ParseIntStrict(Edit5->text())) {
    ui::ShowMessage(QStringLiteral("Ошибка! Номер оператора неверный."));
    return;
  }
  const QString nameField = QStringLiteral("Имя");
  const QString passwordField = QStringLiteral("Пароль оператора");
  if (!session::CheckParam(name, nameField) || !session::CheckParamLength(name, kNameLength, nameField) ||
      !session::CheckParam(password, passwordField) ||
      !session::CheckParamLength(password, kPasswordLength, passwordField))
    return;
  // The lambda holds references to the local name and password; this works because
  // RunOperatorCommand calls it before returning and does not store it.
  RunOperatorCommand(
      [&](const std::string& access, int number, int* err) {
        return qzlink::SetOperatorParams(access, number, platform::ToCp1251(password), platform::ToCp1251(name), err);
      },
      nullptr);
}

void TForm12::Button3Click() {
  RunOperatorCommand([](const std::string& access, int number, int* err) { return qzlink::GetOperatorParams(access, number, err); },
                     [this](const qzlink::TReply& reply) {
                       // Field 1 is the name and field 0 the sales mark: exactly "1" ticks the
                       // box, any other text clears it.
                       Edit3->setText(platform::FromCp1251(reply.Field(1)));
                       CheckBox1->setChecked(reply.Field(0) == "1");
                     });
}

void TForm12::Button4Click() {
  RunOperatorCommand([](const std::string& access, int number, int* err) { return qzlink::ClearOpetratorPsw(access, number, err); },
                     nullptr);
}

void TForm12::Button2Click() { close(); }

#include "moc_operators_window.cpp"

// Mode passwords window: one 2Bh with the current administrator password and the three
// new passwords.
#include "link/reply.h"

#include "settings/mode_passwords_window.h"

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "ui/presenter.h"

// Changes three passwords in a single exchange, authorised by the administrator password in Edit5.
// All four boxes are checked before anything is sent, so bad input in one of them stops the whole
// change. The reply and its error code are then judged together, and success is reported only if
// they are accepted.
TForm13* Form13 = nullptr;

namespace {

constexpr int kPasswordLength = 6;

// A password as the register takes it: six characters at most, no separator or
// control character.
bool CheckPassword(const QLineEdit* edit, const QString& field) {
  // The length is checked only once the text itself has passed.
  return session::CheckParam(edit->text(), field) && session::CheckParamLength(edit->text(), kPasswordLength, field);
}

}  // namespace

TForm13::TForm13(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form13"));
  // Every box starts with the default password, so a new-password box left untouched sends that
  // default as the new password.
  for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5}) edit->setText(session::DefaultAccessPassword());
  connect(Button1, &QPushButton::clicked, this, &TForm13::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm13::Button3Click);
}

void TForm13::Button1Click() {
  if (!CheckPassword(Edit5, QStringLiteral("Пароль администратора")) ||
      !CheckPassword(Edit2, QStringLiteral("Новый пароль программирования")) ||
      !CheckPassword(Edit3, QStringLiteral("Новый пароль отчетов")) ||
      !CheckPassword(Edit4, QStringLiteral("Новый пароль администратора")))
    return;
  int err = 0;
  // The current password goes first, then programming, reports and administrator. All four
  // arguments have the same type, so the compiler would not catch a swapped pair.
  qzlink::TReply* reply =
      qzlink::SetModePsw(platform::ToCp1251(Edit5->text()), platform::ToCp1251(Edit2->text()),
                         platform::ToCp1251(Edit3->text()), platform::ToCp1251(Edit4->text()), &err);
  if (!session::AcceptReply(reply, err, QStringLiteral("Ошибка установки паролей: \n  "))) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm13::Button3Click() { close(); }

#include "moc_mode_passwords_window.cpp"

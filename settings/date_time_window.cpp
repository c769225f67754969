// Date-and-time window: sets the register's clock (20h) and reads it back (21h).
#include "link/reply.h"

#include "settings/date_time_window.h"

#include <QDateTime>

#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "settings/date_time_text.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

TForm27* Form27 = nullptr;

namespace {

// The password edit's caption, for the check of its text.
const QString kPasswordField = QStringLiteral("Пароль");

}  // namespace

TForm27::TForm27(QWidget* parent) : ui::Form(parent) {
  // Creates the edits and buttons, so it must run before the lines below use them.
  setupUi(this);
  setObjectName(QStringLiteral("Form27"));
  setWindowFlags(status::kNoCloseBoxFlags);
  // Filled in once here and not in FormActivate, so a password the user typed survives later
  // activations.
  Edit3->setText(session::DefaultAccessPassword());
  connect(Button3, &QPushButton::clicked, this, &TForm27::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm27::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm27::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm27::Button1Click);
}

void TForm27::FormActivate() {
  // Read once for both fields, so that the date and the time can't fall on different sides of
  // midnight. Each activation overwrites what was typed or read from the register before.
  const QDateTime now = QDateTime::currentDateTime();
  DateTimePicker1->setDate(now.date());
  Edit2->setText(settings::TimeToHhMm(now.time()));
}

// Sends the date and time shown in the window to the register. Both checks come before the
// command, so a refused input sends nothing and leaves the session's last reply as it was.
void TForm27::Button3Click() {
  if (!settings::IsValidHhMm(Edit2->text())) {
    ui::ShowMessage(QStringLiteral("Неверное значение поля \"Время (HHMM)\": нужны четыре цифры, часы 00-23 и "
                                   "минуты 00-59!"));
    return;
  }
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  const QString date = settings::DateToDdMmYy(DateTimePicker1->date());
  int err = 0;
  qzlink::TReply* reply = qzlink::SetDateTime(platform::ToCp1251(Edit3->text()), platform::ToCp1251(date),
                                          platform::ToCp1251(Edit2->text()), &err);
  // Must come before the reply is dereferenced. On false the reason for the refusal has been dealt
  // with, so the handler just leaves.
  if (!session::KeepReply(reply, err)) return;
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка установки времени!"))) return;
  // Reached only after a good reply. A later failed command doesn't disable the button again;
  // Button1Click does.
  Button4->setEnabled(true);
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm27::Button2Click() {
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDateTime(platform::ToCp1251(Edit3->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка чтения времени!"))) return;
  // Done before the date is parsed: the command itself succeeded, so the button is available even
  // if the date in the answer is refused.
  Button4->setEnabled(true);
  const QString dateField = platform::FromCp1251(reply->Field(0));
  // Parsed before either field is changed, so an unreadable date leaves both the date and the time
  // as they were.
  const std::optional<QDate> date = settings::ParseDdMmYy(dateField);
  if (!date) {
    ui::ShowMessage(QStringLiteral("Ошибка чтения времени!\n  Неверная дата в ответе регистратора: \"") +
                    dateField + QStringLiteral("\""));
    return;
  }
  DateTimePicker1->setDate(*date);
  // Shown exactly as received; Button3Click applies IsValidHhMm before this text can be sent back.
  Edit2->setText(platform::FromCp1251(reply->Field(1)));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm27::Button4Click() {
  status::ShowLastReplyStatus();
}

void TForm27::Button1Click() {
  // The window object may be shown again, and the button should then stay off until a new command
  // succeeds.
  Button4->setEnabled(false);
  close();
}

#include "moc_date_time_window.cpp"

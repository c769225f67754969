// Serial-number window: 20h sets the clock and F3h restarts the register; 41h writes the
// serial number (7 to 11 characters).
#include "settings/serial_number_window.h"

#include <QDateTime>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "settings/date_time_text.h"
#include "settings/fiscal_edits.h"
#include "ui/presenter.h"

// The window keeps no state of its own beyond its controls; Edit3 is the one access password for
// both the clock and the serial number.
TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form15"));
  Edit3->setText(session::DefaultAccessPassword());
  StatusBar1->showMessage(QStringLiteral("Установка текущего времени и заводского номера"));
  connect(Button3, &QPushButton::clicked, this, &TForm15::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm15::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm15::Button1Click);
}

// Each activation overwrites the date and time fields with the computer's current clock, so values
// typed earlier are lost when the window is activated again.
void TForm15::FormActivate() {
  const QDateTime now = QDateTime::currentDateTime();
  Edit1->setText(settings::DateToDdMmYy(now.date()));
  Edit2->setText(settings::TimeToHhMm(now.time()));
}

void TForm15::Button3Click() {
  // Date and time are both checked before the password, and all three before the first command, so
  // a typing mistake sends nothing.
  if (!settings::ParseDdMmYy(Edit1->text())) {
    ui::ShowMessage(QStringLiteral("Неверное значение поля \"Дата (DDMMYY)\": нужны шесть цифр, день, месяц и год!"));
    return;
  }
  if (!settings::IsValidHhMm(Edit2->text())) {
    ui::ShowMessage(QStringLiteral("Неверное значение поля \"Время (HHMM)\": нужны четыре цифры, часы 00-23 и "
                                   "минуты 00-59!"));
    return;
  }
  if (!session::CheckParam(Edit3->text(), settings::kPasswordField)) return;
  // Converted once, because the clock command and the restart after it use the same password.
  const std::string password = platform::ToCp1251(Edit3->text());
  int err = 0;
  qzlink::TReply* reply =
      qzlink::SetDateTime(password, platform::ToCp1251(Edit1->text()), platform::ToCp1251(Edit2->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  // The restart is sent only after the clock was accepted; a rejected time ends here, without a
  // restart and without showing Label6.
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Ошибка установки времени!"))) return;
  // The restart's reply says nothing worth showing: the register goes down.
  session::KeepReply(qzlink::RestartRegistrator(password, &err), err);
  // Shown whatever the restart returned, and hidden again when Button2Click starts.
  Label6->show();
}

void TForm15::Button2Click() {
  Label6->hide();
  // The length is counted in the encoding that is sent. Six characters or fewer are refused here
  // and seven is the shortest number that goes on to the other checks.
  if (settings::Cp1251Length(Edit4->text()) <= 6) {
    ui::ShowMessage(QStringLiteral("Неверное количество символов в номере! \n Заводской номер не установлен!"));
    return;
  }
  if (!session::CheckParam(Edit4->text(), QStringLiteral("Заводской номер")) ||
      !session::CheckParam(Edit3->text(), settings::kPasswordField))
    return;
  int err = 0;
  qzlink::TReply* reply =
      qzlink::SetSerialNumber(platform::ToCp1251(Edit3->text()), platform::ToCp1251(Edit4->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  // The success message is reached only when a reply arrived and was judged good; JudgeReplyFixed
  // gets the fixed text for the other case.
  if (!session::JudgeReplyFixed(*reply, QStringLiteral("Заводской номер не установлен!"))) return;
  ui::ShowMessage(QStringLiteral("Успешно. Заводской номер установлен!"));
}

void TForm15::Button1Click() { close(); }

#include "moc_serial_number_window.cpp"

// Date-and-time window: sets the register's clock (20h) and reads it back (21h).
#include "link/reply.h"

#include "settings/date_time_window.h"

#include <QDateTime>

#include "app/access_password.h"
#include "app/session_state.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "settings/date_time_text.h"
#include "status/command_reply.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

TForm27* Form27 = nullptr;

namespace {

const QString kTimeout = QStringLiteral("Таймаут устройства! Ошибка!");

// The register's verdict on a reply that came back: true when it is good; otherwise
// the time-out or the given failure text is shown. A reply whose checksum did not
// match is never good data, whatever its result code.
bool ReplyGood(const qzlink::TReply& reply, const QString& failure) {
  if (reply.Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(kTimeout);
    return false;
  }
  if (reply.ErrorCode != "0000" || reply.Has(qzlink::StatusBadChecksum)) {
    ui::ShowMessage(failure);
    return false;
  }
  return true;
}

}  // namespace

TForm27::TForm27(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form27"));
  setWindowFlags(status::kNoCloseBoxFlags);
  Edit3->setText(app::DefaultAccessPassword());
  connect(Button3, &QPushButton::clicked, this, &TForm27::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm27::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm27::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm27::Button1Click);
}

void TForm27::FormActivate() {
  const QDateTime now = QDateTime::currentDateTime();
  DateTimePicker1->setDate(now.date());
  Edit2->setText(settings::TimeToHhMm(now.time()));
}

void TForm27::Button3Click() {
  if (!settings::IsValidHhMm(Edit2->text())) {
    ui::ShowMessage(QStringLiteral("Неверное значение поля \"Время (HHMM)\": нужны четыре цифры, часы 00-23 и "
                                   "минуты 00-59!"));
    return;
  }
  const QString date = settings::DateToDdMmYy(DateTimePicker1->date());
  int err = 0;
  qzlink::TReply* reply = qzlink::SetDateTime(platform::ToCp1251(Edit3->text()), platform::ToCp1251(date),
                                          platform::ToCp1251(Edit2->text()), &err);
  if (!status::KeepReply(reply, err)) return;
  if (!ReplyGood(*reply, QStringLiteral("Ошибка установки времени!"))) return;
  Button4->setEnabled(true);
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm27::Button2Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDateTime(platform::ToCp1251(Edit3->text()), &err);
  if (!status::KeepReply(reply, err)) return;
  if (!ReplyGood(*reply, QStringLiteral("Ошибка чтения времени!"))) return;
  Button4->setEnabled(true);
  const QString dateField = platform::FromCp1251(reply->Field(0));
  const std::optional<QDate> date = settings::ParseDdMmYy(dateField);
  if (!date) {
    ui::ShowMessage(QStringLiteral("Ошибка чтения времени!\n  Неверная дата в ответе регистратора: \"") +
                    dateField + QStringLiteral("\""));
    return;
  }
  DateTimePicker1->setDate(*date);
  Edit2->setText(platform::FromCp1251(reply->Field(1)));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm27::Button4Click() {
  status::ShowStatusBytesForm();
  if (Form2 != nullptr) Form2->StatusAvailable = true;
}

void TForm27::Button1Click() {
  Button4->setEnabled(false);
  close();
}

#include "moc_date_time_window.cpp"

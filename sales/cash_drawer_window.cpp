// Cash drawer test window: 83h opens the drawer, 87h the additional drawer with the
// solenoid's times as typed.
#include "sales/cash_drawer_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

// Null at start, and the constructor does not set it.
TForm47* Form47 = nullptr;

TForm47::TForm47(QWidget* parent) : ui::Form(parent) {
  // Creates the edits and buttons used below, so it has to come first.
  setupUi(this);
  session::HoldResultCodeTexts(Edit2);
  setObjectName(QStringLiteral("Form47"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button3, &QPushButton::clicked, this, &TForm47::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm47::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm47::Button1Click);
}

// Common end of both drawer commands. KeepReply decides first whether the reply can be used; if
// not, Edit2 keeps its earlier text and nothing is judged. Only after that check is the pointer
// dereferenced.
void TForm47::ShowResult(qzlink::TReply* reply) {
  if (!session::KeepReply(reply)) return;
  Edit2->setText(session::ResultCodeText(*reply));
  session::JudgeReply(*reply, QStringLiteral("Проверка состояния регистратора:\n  "));
}

void TForm47::Button3Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // Even a single parameter is closed with ';': a password of 7 goes out as "7;".
  ShowResult(qzlink::SendCommand(0x83, platform::ToCp1251(Edit1->text() + QLatin1Char(';'))));
}

void TForm47::Button2Click() {
  // The chain stops at the first field refused; later ones are not checked and nothing is sent.
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль")) ||
      !session::CheckParam(Edit3->text(), QStringLiteral("Время включения соленоида")) ||
      !session::CheckParam(Edit4->text(), QStringLiteral("Задержка после выкл. соленоида")))
    return;
  if (Edit3->text().isEmpty() || Edit4->text().isEmpty())
    ui::ShowMessage(QStringLiteral("Не установлены параметры команды!"));
  // The order is password, switch-on time, delay after switch-off: 7, 50 and 100 give "7;50;100;".
  const QString data = Edit1->text() + QLatin1Char(';') + Edit3->text() + QLatin1Char(';') + Edit4->text() +
                       QLatin1Char(';');
  ShowResult(qzlink::SendCommand(0x87, platform::ToCp1251(data)));
}

void TForm47::Button1Click() { close(); }

#include "moc_cash_drawer_window.cpp"

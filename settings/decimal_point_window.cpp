// Decimal-point window: sets (49h) and reads (4Ah) the digits after the decimal point of sums.
#include "link/reply.h"

#include "settings/decimal_point_window.h"

#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "settings/date_time_text.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

TForm32* Form32 = nullptr;

namespace {

// Ends with a line break and two blanks because JudgeReply appends the reason directly, which puts
// it on an indented line of its own.
const QString kHeading = QStringLiteral("Позиция десятичной точки:\n  ");
const QString kPasswordField = QStringLiteral("Пароль");

// Shows the result code; an error is shown behind the window's heading. True when good.
bool ShowVerdict(const qzlink::TReply& reply, QLineEdit* codeEdit) {
  // Set before judging, so the edit is updated for a failed reply as well as for a good one.
  codeEdit->setText(session::ResultCodeText(reply));
  return session::JudgeReply(reply, kHeading);
}

}  // namespace

TForm32::TForm32(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  // Needs Edit3, which setupUi creates, and has to run before the first result is shown in it.
  session::HoldResultCodeTexts(Edit3);
  setObjectName(QStringLiteral("Form32"));
  Edit1->setText(session::DefaultAccessPassword());
  connect(Button2, &QPushButton::clicked, this, &TForm32::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm32::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm32::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm32::Button1Click);
}

// Selects two digits after the point, since the index is itself the position. Each activation
// therefore discards a value read earlier until Button3Click reads it again.
void TForm32::FormActivate() { ComboBox1->setCurrentIndex(2); }

void TForm32::Button2Click() {
  // The index goes to the register unchanged, so the list's entries must stay in order from 0. It
  // is -1 when nothing is selected, the state Button3Click leaves after an unreadable answer.
  const int position = ComboBox1->currentIndex();
  if (position < 0) {
    ui::ShowMessage(QStringLiteral("Не выбрано значение поля \"Позиция десятичной точки\"!"));
    return;
  }
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::SetDecimalPoint(platform::ToCp1251(Edit1->text()), position, &err);
  // With no reply the handler ends here, and Edit3 still shows the result of the previous command.
  if (!session::KeepReply(reply, err)) return;
  // The verdict isn't needed: the messages have been shown and nothing is read from this reply.
  ShowVerdict(*reply, Edit3);
}

void TForm32::Button3Click() {
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::GetDecimalPoint(platform::ToCp1251(Edit1->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  // A field is read only from a good reply; on failure the list keeps its current choice.
  if (!ShowVerdict(*reply, Edit3)) return;
  const std::optional<int> position = settings::DecimalPointPosition(platform::FromCp1251(reply->Field(0)));
  // An unreadable position clears the selection instead of keeping an old one, so Button2Click
  // refuses to send until a value is chosen.
  ComboBox1->setCurrentIndex(position ? *position : -1);
}

void TForm32::Button4Click() {
  status::ShowLastReplyStatus();
}

void TForm32::Button1Click() { close(); }

#include "moc_decimal_point_window.cpp"

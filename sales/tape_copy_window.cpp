// Tape copy window: EEh by dates and times, EBh by numbers.
#include "sales/tape_copy_window.h"

#include <QDate>

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"
#include "ui/label_clicks.h"

TForm54* Form54 = nullptr;

namespace {

const QString kHeading = QStringLiteral("Печать копии чека :\n  ");

// Day, month and two-digit year without separators, zero-padded: the fifth of March gives 0503
// followed by the year's last two digits.
std::string Ddmmyy(const QDate& date) { return platform::ToCp1251(date.toString(QStringLiteral("ddMMyy"))); }

}  // namespace

TForm54::TForm54(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit5);
  setObjectName(QStringLiteral("Form54"));
  setWindowFlags(status::kToolWindowFlags);
  // Blank captions of thirteen and twelve characters until a search finds numbers.
  Label3->setText(QString(13, QLatin1Char(' ')));
  Label4->setText(QString(12, QLatin1Char(' ')));
  connect(Button1, &QPushButton::clicked, this, &TForm54::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TForm54::Button3Click);
  connect(Button2, &QPushButton::clicked, this, &TForm54::Button2Click);
  // For both labels a click and a double click fill opposite ends of the number range. Label3 goes
  // to the first number on a click and to the last on a double click; Label4 does the reverse, so
  // one click on each takes over the found range.
  ui::OnLabelClicks(Label3, [this] { Label3Click(); }, [this] { Label3DblClick(); });
  ui::OnLabelClicks(Label4, [this] { Label4Click(); }, [this] { Label4DblClick(); });
}

// Both dates go back to today each time this runs, so dates picked earlier are lost, while the
// typed times stay.
void TForm54::FormActivate() {
  DateTimePicker1->setDate(QDate::currentDate());
  DateTimePicker2->setDate(QDate::currentDate());
}

// The result code is shown before the reply is judged, so a refusal shows its code too. When
// KeepReply turns the reply down, Edit5 keeps its earlier text and the caller gets false.
bool TForm54::Judge(qzlink::TReply* reply) {
  if (!session::KeepReply(reply)) return false;
  Edit5->setText(session::ResultCodeText(*reply));
  return session::JudgeReply(*reply, kHeading);
}

void TForm54::Button1Click() {
  // The field names come from the captions without their last character, so Label7 and Label8 must
  // keep one closing character after the name.
  if (!session::CheckParam(Edit3->text(), Label7->text().chopped(1)) ||
      !session::CheckParam(Edit4->text(), Label8->text().chopped(1)))
    return;
  qzlink::TReply* reply = qzlink::PrintTapeCopiesByDate(
      session::DefaultAccessPasswordCp1251(), Ddmmyy(DateTimePicker1->date()), platform::ToCp1251(Edit3->text()),
      Ddmmyy(DateTimePicker2->date()), platform::ToCp1251(Edit4->text()), CheckBox1->isChecked() ? 1 : 0);
  if (!Judge(reply)) return;
  // Reached only for an accepted reply: after a failed search the labels still hold the numbers
  // from before.
  Label3->setText(platform::FromCp1251(reply->Field(0)));
  Label4->setText(platform::FromCp1251(reply->Field(1)));
}

// Each number is checked on its own, and the first bad one stops the handler before anything is
// sent. The bounds keep the casts to int lossless. Judge's answer is not needed, as nothing
// follows the print command.
void TForm54::Button3Click() {
  const auto first = session::CheckInteger(Edit1->text(), INT32_MIN, INT32_MAX, QStringLiteral("Начальный номер"));
  if (!first) return;
  const auto last = session::CheckInteger(Edit2->text(), INT32_MIN, INT32_MAX, QStringLiteral("Конечный номер"));
  if (!last) return;
  Judge(qzlink::PrintTapeCopiesByNumber(session::DefaultAccessPasswordCp1251(), static_cast<int>(*first),
                                        static_cast<int>(*last)));
}

void TForm54::Button2Click() { close(); }

void TForm54::Label3Click() {
  if (!Label3->text().isEmpty()) Edit1->setText(Label3->text());
}

void TForm54::Label3DblClick() {
  if (!Label3->text().isEmpty()) Edit2->setText(Label3->text());
}

void TForm54::Label4Click() {
  if (!Label4->text().isEmpty()) Edit2->setText(Label4->text());
}

void TForm54::Label4DblClick() {
  if (!Label4->text().isEmpty()) Edit1->setText(Label4->text());
}

#include "moc_tape_copy_window.cpp"

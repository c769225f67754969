// Maintenance-reminder window: 36h reads the reminder; 34h sends the memo's lines (the
// first always, with line kind 0, the later non-empty ones with kind 1) and 35h sets the
// reminder; 60h, 84h (type 3) and 65h print its report inside a non-fiscal receipt.
#include "link/reply.h"

#include "status/maintenance_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDate>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>

#include <array>
#include <climits>

#include "link/frame.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

// Moves the reminder between the window's controls and the register, one button handler per task,
// and prints its report. Reading decodes the reply into the date picker, the days box and the five
// mask boxes; setting checks the typed input first, then sends the memo line by line and the
// reminder itself last. Each exchange passes through Take, and a handler stops at the first one
// that fails, save that an opened receipt still gets its closing command. Apart from this, an
// application-wide event filter colours the memo's hint and a timer keeps bringing it back.
TForm38* Form38 = nullptr;

namespace {

constexpr int kReminderReport = 3;
constexpr int kHintReshowMs = 10000;
// The memo's hint colour: aqua.
const QColor kHintColor(0x00, 0xFF, 0xFF);

const QString kReadHeading = QStringLiteral("Чтение информации о напоминании сервисного обслуживания:\n  ");
const QString kLineHeading = QStringLiteral("Добавить строку во временный буфер:\n  ");
const QString kSetHeading = QStringLiteral("Установить информацию о сервисном обслуживании:\n  ");
const QString kMemoField = QStringLiteral("Сообщение о техническом обслуживании");

// The mask's check boxes, bit 0 first.
std::array<QCheckBox*, 5> MaskBoxes(const TForm38* form) {
  return {form->CheckBox2, form->CheckBox3, form->CheckBox4, form->CheckBox5, form->CheckBox6};
}

// DDMMYY as a date of this century; nothing when it is not such a date.
std::optional<QDate> DateFromDdMmYy(const QString& text) {
  if (text.size() != 6) return std::nullopt;
  // toInt alone would also take a sign or a blank: "+10125" would pass as 1 January 2025, so each
  // character must prove to be a digit first.
  for (const QChar c : text)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  // "310125" gives 31 January 2025, while "310225" has only digits and still fails the isValid
  // test below.
  const QDate date(2000 + text.mid(4, 2).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
  if (!date.isValid()) return std::nullopt;
  return date;
}

}  // namespace

TForm38::TForm38(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit1);
  setObjectName(QStringLiteral("Form38"));
  setWindowFlags(status::kNoCloseBoxFlags);
  Memo1->setToolTip(QStringLiteral(
      "Введенное сообщение будет использовано при напоминании о ТО, если \nВы не ввели текст, то сообщения не будет "
      "перезаписано в РРО."));
  // Single shot, so the cycle goes on only while ReshowMemoHint restarts the timer, and ends by
  // itself once the pointer is off the memo.
  HintReshowTimer.setSingleShot(true);
  HintReshowTimer.setInterval(kHintReshowMs);
  connect(&HintReshowTimer, &QTimer::timeout, this, &TForm38::ReshowMemoHint);
  // The filter sits on the application because the hints of other widgets must pass through
  // DoShowHint too: that is where the usual palette is put back after the memo's aqua one.
  qApp->installEventFilter(this);
  connect(Button4, &QPushButton::clicked, this, &TForm38::Button4Click);
  connect(Button3, &QPushButton::clicked, this, &TForm38::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm38::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm38::Button2Click);
}

void TForm38::FormActivate() { DateTimePicker1->setDate(QDate::currentDate()); }

bool TForm38::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip && DoShowHint(watched, static_cast<QHelpEvent*>(event))) return true;
  return ui::Form::eventFilter(watched, event);
}

bool TForm38::DoShowHint(QObject* target, QHelpEvent* help) {
  // Taken once, at the first hint the filter sees, before this function has set the aqua palette.
  // Read afresh on each call it could pick up the aqua one, and the usual look would be lost.
  static const QPalette usual = QToolTip::palette();
  // A text widget's hint event can arrive at its viewport rather than at the widget itself, so
  // both count as the memo.
  if (target != Memo1 && target != Memo1->viewport()) {
    QToolTip::setPalette(usual);
    return false;
  }
  QPalette aqua = usual;
  aqua.setColor(QPalette::ToolTipBase, kHintColor);
  QToolTip::setPalette(aqua);
  QToolTip::showText(help->globalPos(), Memo1->toolTip(), Memo1);
  HintReshowTimer.start();
  // The true makes eventFilter swallow the event, so the default handling does not show the hint a
  // second time.
  return true;
}

void TForm38::ReshowMemoHint() {
  if (!Memo1->isVisible() || !Memo1->rect().contains(Memo1->mapFromGlobal(QCursor::pos()))) return;
  QToolTip::hideText();
  QToolTip::showText(QCursor::pos(), Memo1->toolTip(), Memo1);
  HintReshowTimer.start();
}

int TForm38::EventMask() const {
  int mask = 0;
  const std::array<QCheckBox*, 5> boxes = MaskBoxes(this);
  // CheckBox2 and CheckBox5 ticked give bits 0 and 3, so 1 + 8 = 9.
  for (size_t bit = 0; bit < boxes.size(); ++bit)
    if (boxes[bit]->isChecked()) mask |= 1 << bit;
  return mask;
}

void TForm38::SetEventMask(int mask) {
  const std::array<QCheckBox*, 5> boxes = MaskBoxes(this);
  for (size_t bit = 0; bit < boxes.size(); ++bit) boxes[bit]->setChecked((mask >> bit & 1) != 0);
}

// The three steps after every exchange: keep the reply, show its code, judge it.
bool TForm38::Take(qzlink::TReply* reply, int err, const QString& heading) {
  // A false here leaves before the reply is dereferenced, and Edit1 keeps its earlier text.
  if (!session::KeepReply(reply, err)) return false;
  Edit1->setText(session::ResultCodeText(*reply));
  return session::JudgeReply(*reply, heading);
}

void TForm38::Button4Click() {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetServiceReminder(session::DefaultAccessPasswordCp1251(), &err);
  if (!Take(reply, err, kReadHeading)) return;
  const std::optional<QDate> date = DateFromDdMmYy(platform::FromCp1251(reply->Field(0)));
  const std::optional<long long> mask = platform::ParseHexStrict(platform::FromCp1251(reply->Field(2)));
  // Both fields are decoded before they reach a control, so a bad date or mask leaves the date,
  // the days and the boxes as they were.
  if (!date || !mask) {
    ui::ShowMessage(kReadHeading + QStringLiteral("Неверные данные в ответе регистратора!"));
    return;
  }
  DateTimePicker1->setDate(*date);
  Edit5->setText(platform::FromCp1251(reply->Field(1)));
  // Five bits for five boxes: a field of "25" is 0x25, which is cut to 0x05 and ticks CheckBox2
  // and CheckBox4.
  SetEventMask(static_cast<int>(*mask & 0x1F));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Every line that will go out must fit one 34h request and hold no field separator.
bool TForm38::CheckMemoLines(const QStringList& lines) {
  const int room = static_cast<int>(qzlink::kMaxRequestData - session::DefaultAccessPasswordCp1251().size()) - 4;
  for (int i = 0; i < lines.size(); ++i) {
    // Must skip the same lines as the sending loop in Button3Click, or a line could go out
    // unchecked. An empty first line is not skipped, as that loop does not skip it either.
    if (i > 0 && lines[i].isEmpty()) continue;
    if (!session::CheckParam(lines[i], kMemoField) || !session::CheckParamLength(lines[i], room, kMemoField)) {
      return false;
    }
  }
  return true;
}

void TForm38::Button3Click() {
  // Edit3 is the one sent and Edit4 is only compared with it, so a mistyped new password stops
  // here, before the first exchange.
  if (Edit3->text() != Edit4->text()) {
    ui::ShowMessage(QStringLiteral("Неверный пароль. Попробуйте ещё раз!"));
    return;
  }
  if (!session::CheckParam(Edit2->text(), QStringLiteral("Старый пароль")) ||
      !session::CheckParam(Edit3->text(), QStringLiteral("Новый пароль"))) {
    return;
  }
  const std::optional<long long> days =
      session::CheckInteger(Edit5->text(), INT_MIN, INT_MAX, QStringLiteral("Напоминать за"));
  if (!days) return;
  const QString text = Memo1->toPlainText();
  // Splitting an empty memo would give one empty line, to be sent with kind 0; the empty list
  // sends no line at all. A memo of "a", a blank line and "b" gives three parts, of which "a" goes
  // out with kind 0 and "b" with kind 1.
  const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  if (!CheckMemoLines(lines)) return;

  const std::string password = session::DefaultAccessPasswordCp1251();
  for (int i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i].isEmpty()) continue;
    int err = 0;
    qzlink::TReply* reply = qzlink::AddTempBufferLine(password, i == 0 ? 0 : 1, platform::ToCp1251(lines[i]), &err);
    // A failed line ends the whole operation, so the reminder is not set on top of a partly sent
    // message.
    if (!Take(reply, err, kLineHeading)) return;
  }
  const QString date = DateTimePicker1->date().toString(QStringLiteral("ddMMyy"));
  int err = 0;
  qzlink::TReply* reply =
      qzlink::SetServiceReminder(platform::ToCp1251(Edit2->text()), platform::ToCp1251(Edit3->text()),
                                 platform::ToCp1251(date), static_cast<int>(*days), EventMask(), &err);
  if (!Take(reply, err, kSetHeading)) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm38::Button1Click() {
  const std::string password = session::DefaultAccessPasswordCp1251();
  int err = 0;
  if (!Take(qzlink::OpenNonFiscalReceipt(password, &err), err, QString())) return;
  if (!Take(qzlink::PrintInfoReport(password, kReminderReport, &err), err,
            QStringLiteral("Отчет об напоминании ТО:\n  "))) {
    CloseReceipt();  // the receipt opened above does not stay open
    return;
  }
  CloseReceipt();
}

void TForm38::CloseReceipt() {
  int err = 0;
  // The result is dropped because Button1Click has no step left after the closing; Take still
  // shows the code and judges the reply.
  Take(qzlink::CloseNonFiscalReceipt(session::DefaultAccessPasswordCp1251(), &err), err, QString());
}

void TForm38::Button2Click() { close(); }

#include "moc_maintenance_window.cpp"

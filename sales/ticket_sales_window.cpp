// Ticket sales window: the ticket receipt (88h, 63h, 72h, 64h, 6Dh, 67h, 65h), the tariff
// goods (24h) and the report of spoiled tickets (A1h).
#include "sales/ticket_sales_window.h"

#include <QHideEvent>
#include <QShowEvent>
#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/acquiring_texts.h"
#include "sales/ticket_sale.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

TForm67* Form67 = nullptr;

namespace {

constexpr int kTicketCounter = 34;
constexpr int kSpoiledTicketsReport = 8;

// The position in this list is the ticket's meaning: ReadOrder passes it as the index to
// sales::TicketType, so "детский" goes as 1 with isReturn false. Reordering or inserting an entry
// changes what is sold unless TicketType changes too.
const QStringList kSaleTypes = {QStringLiteral("полный"),      QStringLiteral("детский"),
                                QStringLiteral("льготный"),    QStringLiteral("абонентский"),
                                QStringLiteral("бесплатный"),  QStringLiteral("багажная квитанция"),
                                QStringLiteral("пробный билет")};
// Indexed in the same way, but with isReturn true, so index 1 here is a different ticket type from
// index 1 of kSaleTypes.
const QStringList kReturnTypes = {QStringLiteral("возврат билета"), QStringLiteral("возврат баг. квитанции"),
                                  QStringLiteral("гашение билета"), QStringLiteral("гашение баг. Квит.")};

}  // namespace

TForm67::TForm67(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit11);
  setObjectName(QStringLiteral("Form67"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  Edit1->setText(session::DefaultAccessPassword());
  // Called by hand because no click has happened yet: it brings the two barcode controls into line
  // with the check box's initial state.
  CheckBox4Click();
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm67::CheckBox1Click);
  connect(CheckBox2, &QCheckBox::clicked, this, &TForm67::CheckBox1Click);
  connect(CheckBox3, &QCheckBox::clicked, this, &TForm67::CheckBox1Click);
  connect(CheckBox4, &QCheckBox::clicked, this, &TForm67::CheckBox4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm67::Button1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm67::Button4Click);
  connect(Button2, &QPushButton::clicked, this, &TForm67::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm67::Button3Click);
}

void TForm67::showEvent(QShowEvent* event) {
  // Spontaneous events come from the window system, for example when a minimised window is
  // restored. FormShow must not run then, since it would reset saleStage_ in the middle of a sale.
  if (!event->spontaneous()) FormShow();
  ui::Form::showEvent(event);
}

// Every way of closing (the window's button, the close box, Esc) turns the counter off
// again once a sale has turned it on.
void TForm67::hideEvent(QHideEvent* event) {
  ui::Form::hideEvent(event);
  // Minimising is spontaneous and leaves the counter on. The password still comes from Edit1 here,
  // and saleStage_ stays as it is until the next FormShow.
  if (!event->spontaneous() && saleStage_ > 0) SetServiceCounterVal(0);
}

void TForm67::FormShow() {
  ComboBox1->clear();
  ComboBox1->addItems(kSaleTypes);
  ComboBox1->setCurrentIndex(0);
  ComboBox1->setVisible(true);
  ComboBox2->clear();
  ComboBox2->addItems(kReturnTypes);
  ComboBox2->setCurrentIndex(0);
  ComboBox2->setVisible(false);
  ComboBox3->clear();
  // The item text is the payment type number itself, from 0 to the count less one; ReadOrder later
  // takes that text, not the index.
  for (int i = 0; i < status::PaymentTypeCount(); ++i) ComboBox3->addItem(QString::number(i));
  ComboBox3->setCurrentIndex(0);
  // Each new showing starts a new sale. A stage left over from the last one would make
  // TurnCounterOn and RunStep pass over steps that this sale still needs.
  saleStage_ = 0;
  CheckBox1Click();
}

void TForm67::CheckBox1Click() {
  ComboBox1->setVisible(!CheckBox1->isChecked());
  ComboBox2->setVisible(CheckBox1->isChecked());
}

void TForm67::CheckBox4Click() {
  ComboBox4->setEnabled(CheckBox4->isChecked());
  CSpinEdit2->setEnabled(CheckBox4->isChecked());
}

bool TForm67::Keep(qzlink::TReply* reply, int err) {
  // The reply is dereferenced only after KeepReply has accepted it. Callers rely on the same
  // order: they test Keep first, so a refused reply never reaches the judging functions.
  if (!session::KeepReply(reply, err)) return false;
  Edit11->setText(session::ResultCodeText(*reply));
  return true;
}

bool TForm67::SetServiceCounterVal(int value) {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return false;
  int err = 0;
  qzlink::TReply* reply = qzlink::SetServiceCounter(platform::ToCp1251(Edit1->text()), kTicketCounter, value, &err);
  return Keep(reply, err) && session::JudgeReply(*reply, QStringLiteral("Установка служебных счетчиков:\n  "));
}

bool TForm67::RunStep(const sales::SaleStep& step) {
  // Steps already accepted are passed over when the button is pressed again. With the sale
  // standing at 2, a step whose threshold is 2 is skipped, while one whose threshold is 2.5 is
  // sent.
  if (saleStage_ >= step.threshold) return true;
  // Tested after the threshold, so a value that cannot be sent stops the sale only if its step is
  // still to be run. Nothing is sent and the stage stays put.
  if (!step.unsendable.isEmpty()) {
    ui::ShowMessage(step.unsendable);
    return false;
  }
  int err = 0;
  qzlink::TReply* reply = step.send(&err);
  if (!Keep(reply, err)) return false;
  // A silent register or a bad checksum never counts as accepted.
  if (!session::JudgeReplyFixed(*reply, step.failure, step.timeout.isEmpty() ? step.failure : step.timeout))
    return false;
  // A step without a value leaves the stage alone, so accepting it does not by itself keep it from
  // being sent again on the next press.
  if (step.value) saleStage_ = *step.value;
  return true;
}

std::optional<sales::TicketOrder> TForm67::ReadOrder() {
  sales::TicketOrder order;
  order.isReturn = CheckBox1->isChecked();
  QComboBox* list = order.isReturn ? ComboBox2 : ComboBox1;
  // Looking up the shown text, rather than taking the current index, gives -1 for text that is not
  // in the list, and the order is then refused.
  const int index = list->findText(list->currentText());
  if (index < 0) {
    ui::ShowMessage(QStringLiteral("Ошибочный тип билета"));
    return std::nullopt;
  }
  order.ticketType = sales::TicketType(order.isReturn, index);
  // The upper bound makes the later cast to int lossless: 2147483648 is refused here instead of
  // wrapping to a negative number.
  const std::optional<long long> operatorNumber =
      session::CheckInteger(Edit2->text(), 0, INT_MAX, sales::FieldName(Label7));
  if (!operatorNumber || !session::CheckParam(Edit1->text(), sales::FieldName(Label2))) return std::nullopt;
  // Edits and labels are paired by position, and the same position is the slot in order.texts. The
  // edits do not run in numeric order (Edit7 comes before Edit3), so any change must be made in
  // both lists and in the code that reads the slots.
  const auto texts = sales::ReadFields({Edit18, Edit19, Edit7, Edit3, Edit4, Edit5, Edit6, Edit8, Edit10},
                                       {Label35, Label36, Label37, Label38, Label39, Label40, Label41, Label42, Label45});
  if (!texts) return std::nullopt;
  std::copy(texts->begin(), texts->end(), order.texts.begin());
  order.password = platform::ToCp1251(Edit1->text());
  order.operatorNumber = static_cast<int>(*operatorNumber);
  order.passengers = CSpinEdit1->value();
  order.soldLine = CheckBox2->isChecked();
  order.validityLine = CheckBox3->isChecked();
  order.barcode = CheckBox4->isChecked();
  order.barcodeType = ComboBox4->currentIndex();
  order.barcodeWidth = CSpinEdit2->value();
  order.goods = {{{CSpinEdit12->value(), Edit15->text()},
                  {CSpinEdit14->value(), Edit16->text()},
                  {CSpinEdit13->value(), Edit17->text()}}};
  order.paymentType = ComboBox3->currentText();
  order.paymentAmount = Edit9->text();
  return order;
}

bool TForm67::TurnCounterOn() {
  if (saleStage_ >= sales::kCounterOnStage) return true;
  if (!SetServiceCounterVal(1)) return false;
  // Raised only after the register has accepted the command, so a failed attempt is repeated on
  // the next press and hideEvent does not switch off a counter that was not turned on.
  saleStage_ = sales::kCounterOnStage;
  return true;
}

void TForm67::Button1Click() {
  // The order is read afresh on every press, so corrected fields reach the steps still to be run
  // but not those already accepted. Reading comes before TurnCounterOn so that a bad field is
  // reported with nothing sent.
  const std::optional<sales::TicketOrder> order = ReadOrder();
  if (!order || !TurnCounterOn()) return;
  for (const sales::SaleStep& step : sales::SaleSteps(*order))
    if (!RunStep(step)) return;
}

void TForm67::Button4Click() {
  struct GoodsRow {
    QSpinBox* code;
    QLineEdit* name;
    QSpinBox* taxGroup;
    QSpinBox* department;
  };
  const GoodsRow rows[] = {{CSpinEdit3, Edit12, CSpinEdit4, CSpinEdit5},
                           {CSpinEdit6, Edit13, CSpinEdit7, CSpinEdit8},
                           {CSpinEdit9, Edit14, CSpinEdit10, CSpinEdit11}};
  if (!session::CheckParam(Edit1->text(), sales::FieldName(Label2))) return;
  // All three names are checked before the first command goes out, so a bad name in the last row
  // does not leave the first two rows programmed.
  for (const GoodsRow& row : rows)
    if (!session::CheckParam(row.name->text(), sales::FieldName(Label21))) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  for (const GoodsRow& row : rows) {
    // Cleared for each row, so that if no reply is kept the result code of the previous row is not
    // left on show.
    Edit11->clear();
    int err = 0;
    qzlink::TReply* reply = qzlink::AddArticul(password, row.code->value(), platform::ToCp1251(row.name->text()),
                                               row.taxGroup->value(), row.department->value(), 0, {}, &err);
    // The first refusal ends the loop. Rows accepted before it stay programmed, and the next press
    // sends all three again from the start.
    if (!Keep(reply, err) || !session::JudgeReply(*reply, QStringLiteral("Добавление товара:\n  "))) return;
  }
}

void TForm67::Button2Click() {
  if (!session::CheckParam(Edit1->text(), sales::FieldName(Label2))) return;
  Edit11->clear();
  int err = 0;
  qzlink::TReply* reply = qzlink::PrintReport(platform::ToCp1251(Edit1->text()), kSpoiledTicketsReport, &err);
  if (!Keep(reply, err)) return;
  session::JudgeReply(*reply, QStringLiteral("Печать дневных отчетов:\n  "));
}

// Closing hides the window, which brings hideEvent and with it the switching off of the counter.
void TForm67::Button3Click() { close(); }

#include "moc_ticket_sales_window.cpp"

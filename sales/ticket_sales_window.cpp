// Ticket sales window: the ticket receipt (88h, 63h, 72h, 64h, 6Dh, 67h, 65h), the tariff
// goods (24h) and the report of spoiled tickets (A1h).
#include "sales/ticket_sales_window.h"

#include <QHideEvent>
#include <QLocale>
#include <QShowEvent>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/acquiring_texts.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

TForm67* Form67 = nullptr;

namespace {

constexpr int kTicketCounter = 34;
constexpr int kTicketSale = 11;
constexpr int kTicketReturn = 12;
constexpr int kSpoiledTicketsReport = 8;
constexpr int kReturnTypeBase = 6;
constexpr int kTrialTicketIndex = 6;
constexpr int kTrialTicketType = 10;

const QStringList kSaleTypes = {QStringLiteral("полный"),      QStringLiteral("детский"),
                                QStringLiteral("льготный"),    QStringLiteral("абонентский"),
                                QStringLiteral("бесплатный"),  QStringLiteral("багажная квитанция"),
                                QStringLiteral("пробный билет")};
const QStringList kReturnTypes = {QStringLiteral("возврат билета"), QStringLiteral("возврат баг. квитанции"),
                                  QStringLiteral("гашение билета"), QStringLiteral("гашение баг. Квит.")};

// Ticket attribute ids.
enum TicketAttributeId {
  kTypeAndPassengers = 0,
  kFreeLine = 1,
  kDateLine = 2,
  kInsurance = 4,
  kBarcode = 5,
  kBenefitNumber = 6,
  kBenefitDocument = 7,
  kDestination = 8,
  kDeparture = 9,
  kJunction = 10,
  kTransfer = 11,
  kFixParameters = 12,
};

// A number written with '.' (blanks around it allowed).
std::optional<double> PlainNumber(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

TForm67::TForm67(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form67"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  Edit1->setText(session::DefaultAccessPassword());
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
  if (!event->spontaneous()) FormShow();
  ui::Form::showEvent(event);
}

// Every way of closing (the window's button, the close box, Esc) turns the counter off
// again once a sale has turned it on.
void TForm67::hideEvent(QHideEvent* event) {
  ui::Form::hideEvent(event);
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
  for (int i = 0; i < status::PaymentTypeCount(); ++i) ComboBox3->addItem(QString::number(i));
  ComboBox3->setCurrentIndex(0);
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

bool TForm67::RunStep(double threshold, double value, const Send& send, const QString& failure,
                      const QString& timeout) {
  if (saleStage_ >= threshold) return true;
  int err = 0;
  qzlink::TReply* reply = send(&err);
  if (!Keep(reply, err)) return false;
  // A silent register or a bad checksum never counts as accepted.
  if (!session::JudgeReplyFixed(*reply, failure, timeout.isEmpty() ? failure : timeout)) return false;
  saleStage_ = value;
  return true;
}

void TForm67::Button1Click() {
  const bool isReturn = CheckBox1->isChecked();
  QComboBox* list = isReturn ? ComboBox2 : ComboBox1;
  const int index = list->findText(list->currentText());
  if (index < 0) {
    ui::ShowMessage(QStringLiteral("Ошибочный тип билета"));
    return;
  }
  const int ticketType = isReturn ? index + kReturnTypeBase : (index == kTrialTicketIndex ? kTrialTicketType : index);
  const std::optional<long long> operatorNumber =
      session::CheckInteger(Edit2->text(), 0, INT_MAX, sales::FieldName(Label7));
  if (!operatorNumber || !session::CheckParam(Edit1->text(), sales::FieldName(Label2))) return;
  const auto texts = sales::ReadFields({Edit18, Edit19, Edit7, Edit3, Edit4, Edit5, Edit6, Edit8, Edit10},
                                       {Label35, Label36, Label37, Label38, Label39, Label40, Label41, Label42, Label45});
  if (!texts) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  const std::vector<std::string>& t = *texts;
  const auto attribute = [&password](int id, int number, int value, const std::string& text) -> Send {
    return [&password, id, number, value, text](int* err) {
      return qzlink::SetTicketAttribute(password, id, number, value, text, err);
    };
  };

  if (saleStage_ < 1) {
    if (!SetServiceCounterVal(1)) return;
    saleStage_ = 1;
  }
  const int op = static_cast<int>(*operatorNumber);
  const int kind = isReturn ? kTicketReturn : kTicketSale;
  if (!RunStep(2, 2, [&](int* err) { return qzlink::OpenFiscalReceipt(password, op, 1, kind, err); },
               QStringLiteral("Ошибка открытия чека"), QStringLiteral("Таймаут устройства! Ошибка открытия чека!")))
    return;
  if (!RunStep(3, 3, attribute(kTypeAndPassengers, ticketType, CSpinEdit1->value(), {}),
               QStringLiteral("Ошибка установки типа билета")))
    return;
  struct TextStep {
    double threshold;
    int id;
    const std::string& text;
    const char* failure;
  };
  const TextStep textSteps[] = {
      {4, kBenefitNumber, t[0], "Ошибка установки номера льготы"},
      {4.1, kBenefitDocument, t[1], "Ошибка установки документа, подтверждающего льготу"},
      {4.2, kFreeLine, t[2], "Ошибка установки строки"},
      {5, kDestination, t[3], "Ошибка установки пункта назначения"},
      {6, kDeparture, t[4], "Ошибка установки пункта отправления"},
      {7, kJunction, t[5], "Ошибка установки узлового пункта"},
      {8, kTransfer, t[6], "Ошибка установки пункта пересадки"},
  };
  for (const TextStep& step : textSteps)
    if (!step.text.empty() &&
        !RunStep(step.threshold, step.threshold, attribute(step.id, 0, 0, step.text), QString::fromUtf8(step.failure)))
      return;
  if (CheckBox2->isChecked() && !RunStep(9, 9, attribute(kDateLine, 0, 0, {}),
                                         QStringLiteral("Ошибка установки строки «ПРОДАНО текущая дата и время»")))
    return;
  if (CheckBox3->isChecked() && !RunStep(10, 10, attribute(kDateLine, 0, 0, {}),
                                         QStringLiteral("Ошибка установки строки «ДАТА ДЕЙСТВИЯ текущая дата»")))
    return;
  if (!t[7].empty() && saleStage_ < 11) {
    const QString failure = QStringLiteral("Ошибка установки информация о страховой компании");
    if (!RunStep(11, saleStage_, attribute(kInsurance, 0, 0, " "), failure)) return;
    if (!RunStep(11, 11, attribute(kInsurance, 1, 0, t[7]), failure)) return;
  }
  if (CheckBox4->isChecked() && !RunStep(12, 12, attribute(kBarcode, ComboBox4->currentIndex(), CSpinEdit2->value(), t[8]),
                                         QStringLiteral("Ошибка установки параметров штрих-кода")))
    return;
  if (!RunStep(13, 13, attribute(kFixParameters, 0, 0, {}), QStringLiteral("Ошибка фиксации параметров"))) return;

  // The goods of the ticket type; of two, the first brings the sale to 14, the second to 14.1.
  struct Goods {
    QSpinBox* code;
    QLineEdit* price;
  };
  std::vector<Goods> goods;
  if (ticketType == 5 || ticketType == 7 || ticketType == 9) goods = {{CSpinEdit13, Edit17}};
  else if (ticketType == 3) goods = {{CSpinEdit14, Edit16}};
  else goods = {{CSpinEdit12, Edit15}, {CSpinEdit14, Edit16}};
  const double goodsDone = goods.size() == 2 ? 14.1 : 14;
  if (saleStage_ < goodsDone) {
    for (const Goods& g : goods) {
      if (!PlainNumber(g.price->text())) {
        ui::ShowMessage(QStringLiteral("Ошибочная цена"));
        return;
      }
    }
    for (size_t i = 0; i < goods.size(); ++i) {
      const double stage = i == 0 ? 14 : 14.1;
      const int code = goods[i].code->value();
      const std::string price = platform::ToCp1251(goods[i].price->text().trimmed());
      if (!RunStep(stage, stage, [&](int* err) { return qzlink::SellItem(password, code, "1.000", price, err); },
                   QStringLiteral("Ошибка продажи товара")))
        return;
    }
  }
  if (!RunStep(15, 15, [&](int* err) { return qzlink::PrintTotal(password, 1, err); },
               QStringLiteral("Ошибка печати итога")))
    return;
  if (saleStage_ < 16) {
    bool typeOk = false;
    const int paymentType = ComboBox3->currentText().toInt(&typeOk);
    const std::optional<double> amount = PlainNumber(Edit9->text());
    if (!typeOk || !amount) {
      ui::ShowMessage(QStringLiteral("Ошибочный тип оплаты"));
      return;
    }
    if (!RunStep(16, 16, [&](int* err) { return qzlink::MakePayment(password, paymentType, *amount, err); },
                 QStringLiteral("Ошибка оплаты чека")))
      return;
  }
  RunStep(17, 1, [&](int* err) { return qzlink::CloseFiscalReceipt(password, 1, err); },
          QStringLiteral("Ошибка закрытия чека"));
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
  for (const GoodsRow& row : rows)
    if (!session::CheckParam(row.name->text(), sales::FieldName(Label21))) return;
  const std::string password = platform::ToCp1251(Edit1->text());
  for (const GoodsRow& row : rows) {
    Edit11->clear();
    int err = 0;
    qzlink::TReply* reply = qzlink::AddArticul(password, row.code->value(), platform::ToCp1251(row.name->text()),
                                               row.taxGroup->value(), row.department->value(), 0, {}, &err);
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

void TForm67::Button3Click() { close(); }

#include "moc_ticket_sales_window.cpp"

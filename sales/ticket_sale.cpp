/*
 * Turns one ticket order into the ordered list of register commands that make up its receipt;
 * nothing is sent while the list is built. SaleSteps joins four groups: opening, ticket
 * attributes, goods, and the total with payment and closing. A step carries its threshold, the
 * stage it leads to and a send function holding its own copies of the values, so the list can
 * outlive the order. Thresholds do not fall along the list, which lets a caller skip accepted
 * steps and resume at the refused one. Values that cannot be sent are reported as text in the step
 * itself.
 */
#include "sales/ticket_sale.h"

#include <QLocale>
#include <cmath>

#include "link/wrappers.h"
#include "platform/cp1251.h"

namespace sales {

namespace {

constexpr int kTicketSale = 11;
constexpr int kTicketReturn = 12;
// Added to the return list's index, so the first return item becomes type 6.
constexpr int kReturnTypeBase = 6;
constexpr int kTrialTicketIndex = 6;
constexpr int kTrialTicketType = 10;

// Ticket attribute ids.
enum TicketAttributeId {
  // These values are handed to SetTicketAttribute as they stand, so they must not be renumbered; 3
  // is left out.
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

using Send = std::function<qzlink::TReply*(int* err)>;

// Leaves timeout and unsendable empty, which means that failure is shown for a missing answer too
// and that the step may be sent. Callers fill them in where needed.
SaleStep Step(double threshold, std::optional<double> value, Send send, const QString& failure) {
  SaleStep step;
  step.threshold = threshold;
  step.value = value;
  step.send = std::move(send);
  step.failure = failure;
  return step;
}

// Step 2: the ticket receipt, a sale or a return.
SaleStep OpeningStep(const TicketOrder& order) {
  const std::string password = order.password;
  const int op = order.operatorNumber;
  const int kind = order.isReturn ? kTicketReturn : kTicketSale;
  SaleStep step = Step(
      2, 2, [password, op, kind](int* err) { return qzlink::OpenFiscalReceipt(password, op, 1, kind, err); },
      QStringLiteral("Ошибка открытия чека"));
  step.timeout = QStringLiteral("Таймаут устройства! Ошибка открытия чека!");
  return step;
}

// Steps 3 to 15: the ticket described by its attributes, then the attributes fixed.
void AddAttributeSteps(const TicketOrder& order, std::vector<SaleStep>& steps) {
  // The outer lambda refers to the order and the list and lives only inside this function. The
  // inner one is stored in a step, so it captures the password and text by value.
  const auto attribute = [&](double threshold, std::optional<double> value, int id, int number, int attributeValue,
                             const std::string& text, const QString& failure) {
    const std::string password = order.password;
    steps.push_back(Step(
        threshold, value,
        [password, id, number, attributeValue, text](int* err) {
          return qzlink::SetTicketAttribute(password, id, number, attributeValue, text, err);
        },
        failure));
  };
  attribute(3, 3, kTypeAndPassengers, order.ticketType, order.passengers, {}, QStringLiteral("Ошибка установки типа билета"));
  struct TextStep {
    double threshold;
    int id;
    TicketText text;
    const char* failure;
  };
  // The thresholds must rise in table order. Fractions such as 4.1 and 4.2 fit steps between whole
  // stages without renumbering the later ones.
  static const TextStep kTextSteps[] = {
      {4, kBenefitNumber, kBenefitNumberText, "Ошибка установки номера льготы"},
      {4.1, kBenefitDocument, kBenefitDocumentText, "Ошибка установки документа, подтверждающего льготу"},
      {4.2, kFreeLine, kFreeLineText, "Ошибка установки строки"},
      {5, kDestination, kDestinationText, "Ошибка установки пункта назначения"},
      {6, kDeparture, kDepartureText, "Ошибка установки пункта отправления"},
      {7, kJunction, kJunctionText, "Ошибка установки узлового пункта"},
      {8, kTransfer, kTransferText, "Ошибка установки пункта пересадки"},
  };
  for (const TextStep& step : kTextSteps) {
    const std::string& text = order.texts[step.text];
    // An empty text adds no step, and the gap does no harm: with no benefit or free line, a sale
    // standing at 3 goes straight to the step at 5.
    if (!text.empty()) attribute(step.threshold, step.threshold, step.id, 0, 0, text, QString::fromUtf8(step.failure));
  }
  if (order.soldLine)
    attribute(9, 9, kDateLine, 0, 0, {}, QStringLiteral("Ошибка установки строки «ПРОДАНО текущая дата и время»"));
  if (order.validityLine)
    attribute(10, 10, kDateLine, 0, 0, {}, QStringLiteral("Ошибка установки строки «ДАТА ДЕЙСТВИЯ текущая дата»"));
  if (const std::string& insurance = order.texts[kInsuranceText]; !insurance.empty()) {
    // Two commands, one step: the sale moves on after the second.
    const QString failure = QStringLiteral("Ошибка установки информация о страховой компании");
    // With no value, the sale stays below 11 and the next step is still sent; a value of 11 here
    // would skip the insurance text. If the second command is refused, the next press sends both
    // again.
    attribute(11, std::nullopt, kInsurance, 0, 0, " ", failure);
    attribute(11, 11, kInsurance, 1, 0, insurance, failure);
  }
  if (order.barcode)
    attribute(12, 12, kBarcode, order.barcodeType, order.barcodeWidth, order.texts[kBarcodeText],
              QStringLiteral("Ошибка установки параметров штрих-кода"));
  attribute(13, 13, kFixParameters, 0, 0, {}, QStringLiteral("Ошибка фиксации параметров"));
}

// Step 16: the goods of the ticket type; of two, the first brings the sale to 14, the
// second to 14.1. Every price is checked before any goods is sold.
void AddGoodsSteps(const TicketOrder& order, std::vector<SaleStep>& steps) {
  const std::vector<int> goods = TariffGoodsOf(order.ticketType);
  // One bad price marks the step of every goods of this ticket, so a mistake in the second price
  // also holds back the first sale.
  QString unsendable;
  for (const int g : goods)
    if (!PlainNumber(order.goods[g].price)) unsendable = QStringLiteral("Ошибочная цена");
  for (size_t i = 0; i < goods.size(); ++i) {
    // If the second goods is refused, the sale stands at 14, so the next press sends only the 14.1
    // step and the first is not sold twice.
    const double stage = i == 0 ? 14 : 14.1;
    const std::string password = order.password;
    const int code = order.goods[goods[i]].code;
    // The price goes out as typed, only trimmed; the parsed number serves just for the check.
    const std::string price = platform::ToCp1251(order.goods[goods[i]].price.trimmed());
    SaleStep step = Step(
        stage, stage, [password, code, price](int* err) { return qzlink::SellItem(password, code, "1.000", price, err); },
        QStringLiteral("Ошибка продажи товара"));
    step.unsendable = unsendable;
    steps.push_back(std::move(step));
  }
}

// Steps 17 to 19: the total, the payment and the closing, which leaves the sale ready
// for the next receipt.
void AddSettlementSteps(const TicketOrder& order, std::vector<SaleStep>& steps) {
  const std::string password = order.password;
  steps.push_back(Step(
      15, 15, [password](int* err) { return qzlink::PrintTotal(password, 1, err); }, QStringLiteral("Ошибка печати итога")));
  bool typeOk = false;
  const int paymentType = order.paymentType.toInt(&typeOk);
  const std::optional<double> amount = PlainNumber(order.paymentAmount);
  SaleStep payment = Step(
      16, 16,
      [password, paymentType, sum = amount.value_or(0)](int* err) {
        return qzlink::MakePayment(password, paymentType, sum, err);
      },
      QStringLiteral("Ошибка оплаты чека"));
  if (!typeOk || !amount) payment.unsendable = QStringLiteral("Ошибочный тип оплаты");
  steps.push_back(std::move(payment));
  steps.push_back(Step(
      17, kCounterOnStage, [password](int* err) { return qzlink::CloseFiscalReceipt(password, 1, err); },
      QStringLiteral("Ошибка закрытия чека")));
}

}  // namespace

// Return items follow on from 6, so return index 1 gives 7. Sale items keep their index except 6,
// which would collide with the first return type and is sent as 10.
int TicketType(bool isReturn, int listIndex) {
  if (isReturn) return listIndex + kReturnTypeBase;
  return listIndex == kTrialTicketIndex ? kTrialTicketType : listIndex;
}

// The numbers index TicketOrder::goods and must stay within its three entries. Types 7 and 9 are
// the return items 1 and 3; a type not named here sells goods 0 and then 1.
std::vector<int> TariffGoodsOf(int ticketType) {
  if (ticketType == 5 || ticketType == 7 || ticketType == 9) return {2};  // baggage
  if (ticketType == 3) return {1};                                        // subscription
  return {0, 1};
}

// The C locale keeps the result independent of the system's decimal sign: "12.50" gives 12.5.
// Empty text gives no value, and the finite check turns away "inf" and "nan", which parse without
// error.
std::optional<double> PlainNumber(const QString& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(text.trimmed(), &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The order of these calls is the order of sending: attributes need the open receipt and are fixed
// before any goods is sold, and the total comes before payment and closing.
std::vector<SaleStep> SaleSteps(const TicketOrder& order) {
  std::vector<SaleStep> steps;
  steps.push_back(OpeningStep(order));
  AddAttributeSteps(order, steps);
  AddGoodsSteps(order, steps);
  AddSettlementSteps(order, steps);
  return steps;
}

}  // namespace sales

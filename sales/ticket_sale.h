// The ticket sale without the window: which ticket type and tariff goods a sale takes,
// and the steps of the ticket receipt in the order they are sent. Each step runs while
// the sale stands below its threshold and, accepted, leaves the sale at its value, so a
// press after a refused step resumes there.
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/reply.h"

namespace sales {

// Where a sale stands once the service counter is on (the first step, the window's own).
inline constexpr double kCounterOnStage = 1;

// The ticket type sent for an item of the sale list, or of the return list.
int TicketType(bool isReturn, int listIndex);

// The tariff goods (0 to 2) a ticket type sells, in order.
std::vector<int> TariffGoodsOf(int ticketType);

// A number written with '.' (blanks around it allowed).
std::optional<double> PlainNumber(const QString& text);

// The texts of the ticket attributes, in this order (Windows-1251).
enum TicketText {
  kBenefitNumberText,
  kBenefitDocumentText,
  kFreeLineText,
  kDestinationText,
  kDepartureText,
  kJunctionText,
  kTransferText,
  kInsuranceText,
  kBarcodeText,
  kTicketTextCount
};

// A tariff goods as the sale row holds it: its code and its price as typed.
struct TariffGoods {
  int code = 0;
  QString price;
};

// What one press sells, as the window holds it.
struct TicketOrder {
  std::string password;
  int operatorNumber = 0;
  bool isReturn = false;
  int ticketType = 0;
  int passengers = 0;
  std::array<std::string, kTicketTextCount> texts;
  bool soldLine = false;
  bool validityLine = false;
  bool barcode = false;
  int barcodeType = 0;
  int barcodeWidth = 0;
  std::array<TariffGoods, 3> goods;
  QString paymentType;  // the payment list's text
  QString paymentAmount;
};

// One step of the sale.
struct SaleStep {
  double threshold = 0;         // sent while the sale stands below this
  std::optional<double> value;  // where an accepted step leaves the sale (none: where it was)
  std::function<qzlink::TReply*(int* err)> send;
  QString failure;              // shown when the register does not accept the step
  QString timeout;              // shown instead for a reply without a fresh answer (empty: failure)
  QString unsendable;           // not empty: the step cannot be sent; shown, and the press ends
};

// The steps after the counter, in the order they are sent; a step whose condition does
// not hold is left out.
std::vector<SaleStep> SaleSteps(const TicketOrder& order);

}  // namespace sales

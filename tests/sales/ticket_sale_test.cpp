// The steps of a ticket sale without the window: their thresholds and the stage each
// leaves, which steps an order leaves out, and the checks that stop a step unsent.
#include "sales/ticket_sale.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The steps of an order split into two parallel lists, so that a whole sale can be compared at
// once. The same index in both lists means the same step.
struct Stages {
  std::vector<double> thresholds;
  std::vector<std::optional<double>> values;
};

Stages StagesOf(const std::vector<sales::SaleStep>& steps) {
  Stages out;
  for (const sales::SaleStep& step : steps) {
    out.thresholds.push_back(step.threshold);
    out.values.push_back(step.value);
  }
  return out;
}

// The smallest valid order: no texts, none of the optional lines and no barcode, with prices and
// payment that can be sent. Each test adds only what it is about.
sales::TicketOrder Plain() {
  sales::TicketOrder order;
  order.password = "135790";
  order.operatorNumber = 1;
  order.goods = {{{10001, QStringLiteral("0.00")}, {10002, QStringLiteral("0.00")}, {10003, QStringLiteral("0.00")}}};
  order.paymentType = QStringLiteral("0");
  order.paymentAmount = QStringLiteral("0.00");
  return order;
}

TEST(TicketSale, EveryStepInOrderWithItsThresholdAndStage) {
  sales::TicketOrder order = Plain();
  // One character in every text is enough to bring in the steps that depend on a text; the three
  // flags below bring in the rest.
  for (std::string& text : order.texts) text.assign(1, 'x');
  order.soldLine = order.validityLine = order.barcode = true;
  const Stages stages = StagesOf(sales::SaleSteps(order));
  // Threshold 11 stands twice because the insurance line takes two commands. The fractions 4.1,
  // 4.2 and 14.1 are steps of their own between whole numbers, and the list must stay in ascending
  // order for a stopped sale to resume correctly.
  EXPECT_EQ(stages.thresholds, (std::vector<double>{2, 3, 4, 4.1, 4.2, 5, 6, 7, 8, 9, 10, 11, 11, 12, 13, 14, 14.1,
                                                    15, 16, 17}));
  // The first of the two insurance commands leaves the sale where it was; the closing
  // leaves it ready for the next receipt.
  EXPECT_EQ(stages.values, (std::vector<std::optional<double>>{2, 3, 4, 4.1, 4.2, 5, 6, 7, 8, 9, 10, std::nullopt,
                                                               11, 12, 13, 14, 14.1, 15, 16, 1}));
}

// A plain order keeps only the steps every ticket needs. Step 14.1 is the second goods, so it is
// missing for types 3 and 5, which sell one.
TEST(TicketSale, AnOrderLeavesOutWhatItDoesNotAskFor) {
  const struct {
    const char* name;
    int ticketType;
    std::vector<double> thresholds;
  } cases[] = {
      {"two goods", 0, {2, 3, 13, 14, 14.1, 15, 16, 17}},
      {"subscription: one goods", 3, {2, 3, 13, 14, 15, 16, 17}},
      {"baggage: one goods", 5, {2, 3, 13, 14, 15, 16, 17}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sales::TicketOrder order = Plain();
    order.ticketType = c.ticketType;
    EXPECT_EQ(StagesOf(sales::SaleSteps(order)).thresholds, c.thresholds);
  }
}

// A step that cannot be sent stays in the list and carries its reason. A bad price marks both
// goods steps, so the first is not sold before the second is found wrong.
TEST(TicketSale, PricesAndPaymentThatCannotBeSentStopTheirStep) {
  const struct {
    const char* name;
    int ticketType;
    int badPrice;  // goods whose price is no number (-1: none)
    const char* paymentType;
    const char* paymentAmount;
    QString goodsStop;
    QString paymentStop;
  } cases[] = {
      {"all good", 0, -1, "0", "0.00", {}, {}},
      {"the second goods' price stops both goods", 0, 1, "0", "0.00", "Ошибочная цена", {}},
      {"a price the ticket type does not sell is not checked", 3, 0, "0", "0.00", {}, {}},
      {"a comma price", 5, 2, "0", "0.00", "Ошибочная цена", {}},
      {"no payment type", 0, -1, "", "0.00", {}, "Ошибочный тип оплаты"},
      {"an amount that is no number", 0, -1, "1", "1,00", {}, "Ошибочный тип оплаты"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sales::TicketOrder order = Plain();
    order.ticketType = c.ticketType;
    // A comma is no decimal separator here, so "1,50" stands for a price that cannot be sent. Type
    // 3 sells only the second goods, so the same text in the first one does no harm.
    if (c.badPrice >= 0) order.goods[static_cast<size_t>(c.badPrice)].price = QStringLiteral("1,50");
    order.paymentType = QString::fromUtf8(c.paymentType);
    order.paymentAmount = QString::fromUtf8(c.paymentAmount);
    for (const sales::SaleStep& step : sales::SaleSteps(order)) {
      if (step.threshold == 14 || step.threshold == 14.1) {
        // An empty text means the step may be sent, so the cases without a stop use an empty
        // string on this side too.
        EXPECT_EQ(step.unsendable, c.goodsStop);
      } else if (step.threshold == 16) {
        EXPECT_EQ(step.unsendable, c.paymentStop);
      } else {
        EXPECT_TRUE(step.unsendable.isEmpty());
      }
    }
  }
}

}  // namespace

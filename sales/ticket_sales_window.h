// The ticket sales window: sells one ticket or baggage receipt (or their return or
// cancellation) as a ticket receipt, step by step, resuming at the refused step; programs
// the tariff goods and prints the report of spoiled tickets.
#pragma once

#include <optional>

#include "link/reply.h"
#include "sales/ticket_sale.h"
#include "ui/form.h"
#include "ui_ticket_sales_window.h"

class TForm67 : public ui::Form, public Ui::TForm67 {
  Q_OBJECT

 public:
  explicit TForm67(QWidget* parent = nullptr);

  void FormShow();
  void CheckBox1Click();
  void CheckBox4Click();
  bool SetServiceCounterVal(int value);
  void Button1Click();  // sell
  void Button4Click();  // program the tariff goods
  void Button2Click();  // report of spoiled tickets
  void Button3Click();  // close

  // The progress of the current sale: the value of the last accepted step.
  double SaleStage() const { return saleStage_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // What the press sells, read from the controls; none after the message naming the
  // first value that cannot be sent.
  std::optional<sales::TicketOrder> ReadOrder();
  // The first step of a sale: the service counter on, once per showing.
  bool TurnCounterOn();
  // Runs a step when the sale stands below its threshold: true when it was passed over
  // or accepted (the sale then stands at its value); false after its message.
  bool RunStep(const sales::SaleStep& step);
  // Keeps the reply and shows its code; false (refusal shown) without a record.
  bool Keep(qzlink::TReply* reply, int err);

  double saleStage_ = 0;
};

extern TForm67* Form67;

// The window that ends a receipt left open on the register: asks the register's state,
// enables what fits it, and voids (6Bh) or closes (65h) the receipt.
#pragma once

#include <cstdint>

#include <QString>

#include "ui/form.h"
#include "ui_pending_receipt_window.h"

namespace sales {

// What the receipt state (status byte 2) allows and how the status bar names it.
struct PendingReceiptView {
  bool closeEnabled = false;
  bool voidEnabled = false;
  QString text;
};
PendingReceiptView PendingReceiptViewOf(uint8_t statusByte2);

}  // namespace sales

class TForm35 : public ui::Form, public Ui::TForm35 {
  Q_OBJECT

 public:
  explicit TForm35(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button3Click();
  void Button2Click();
  void Button4Click();
  void Button1Click();

 private:
  // Sends 80h; true when the reply is good (its count of payment types then kept).
  bool AskState();
  void ShowNoReceipt();
};

extern TForm35* Form35;

// The cash payout window: pays cash out to a card holder (7Ah), directly at protocol
// version 5.02 and inside a payout receipt (63h, 7Ah, 65h) at later versions.
#pragma once

#include "ui/form.h"
#include "ui_cash_payout_window.h"

class TForm66 : public ui::Form, public Ui::TForm66 {
  Q_OBJECT

 public:
  explicit TForm66(QWidget* parent = nullptr);

  void Button1Click();  // pay out
  void Button3Click();  // close
};

extern TForm66* Form66;

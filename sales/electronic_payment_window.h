// The electronic payment window: a payment by an electronic payment kind with the data
// of the card operation (7Bh), from protocol version 5.03. The receipt workbench opens it.
#pragma once

#include "ui/form.h"
#include "ui_electronic_payment_window.h"

class TForm68 : public ui::Form, public Ui::TForm68 {
  Q_OBJECT

 public:
  explicit TForm68(QWidget* parent = nullptr);

  void Button1Click();  // pay
  void Button3Click();  // close
};

extern TForm68* Form68;

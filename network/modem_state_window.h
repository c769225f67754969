// The modem-state window of the modem family: the modem's number and its report dates.
#pragma once

#include "ui/form.h"
#include "ui_modem_state_window.h"

class TForm44 : public ui::Form, public Ui::TForm44 {
  Q_OBJECT

 public:
  explicit TForm44(QWidget* parent = nullptr);

  void Button2Click();
  void Button1Click();
};

extern TForm44* Form44;

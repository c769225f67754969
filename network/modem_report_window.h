// The modem-state window of the other models: the modem's state bits and dates, and the
// forced send of the register's data to the acquirer.
#pragma once

#include "ui/form.h"
#include "ui_modem_report_window.h"

class TForm51 : public ui::Form, public Ui::TForm51 {
  Q_OBJECT

 public:
  explicit TForm51(QWidget* parent = nullptr);

  void Button28Click();
  void Button2Click();
  void Button1Click();
};

extern TForm51* Form51;

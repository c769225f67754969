// The serial-number window: sets the register's clock, restarts it, then writes its
// serial number.
#pragma once

#include "ui/form.h"
#include "ui_serial_number_window.h"

class TForm15 : public ui::Form, public Ui::TForm15 {
  Q_OBJECT

 public:
  explicit TForm15(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button3Click();
  void Button2Click();
  void Button1Click();
};

extern TForm15* Form15;

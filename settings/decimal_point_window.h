// The decimal-point window: sets and reads the digits after the decimal point of sums.
#pragma once

#include "ui/form.h"
#include "ui_decimal_point_window.h"

class TForm32 : public ui::Form, public Ui::TForm32 {
  Q_OBJECT

 public:
  explicit TForm32(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button1Click();
};

extern TForm32* Form32;

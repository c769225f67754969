// The copies window: the register prints copies of Z reports and of service deposits and
// withdrawals from its electronic journal (EFh).
#pragma once

#include "ui/form.h"
#include "ui_z_report_copies_window.h"

class TForm63 : public ui::Form, public Ui::TForm63 {
  Q_OBJECT

 public:
  explicit TForm63(QWidget* parent = nullptr);

  void Button2Click();
  void SpeedButton2Click();
  void Button1Click();
};

extern TForm63* Form63;

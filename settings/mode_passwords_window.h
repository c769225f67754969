// The mode passwords window: sets the register's programming, reports and
// administrator passwords.
#pragma once

#include "ui/form.h"
#include "ui_mode_passwords_window.h"

class TForm13 : public ui::Form, public Ui::TForm13 {
  Q_OBJECT

 public:
  explicit TForm13(QWidget* parent = nullptr);

  void Button1Click();
  void Button3Click();
};

extern TForm13* Form13;

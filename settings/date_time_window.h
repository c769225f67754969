// The date-and-time window: sets and reads the register's clock.
#pragma once

#include "ui/form.h"
#include "ui_date_time_window.h"

class TForm27 : public ui::Form, public Ui::TForm27 {
  Q_OBJECT

 public:
  explicit TForm27(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button3Click();
  void Button2Click();
  void Button4Click();
  void Button1Click();
};

extern TForm27* Form27;

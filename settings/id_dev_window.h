// The ID_DEV window: writes the register's ID_DEV and reads it from the fiscal memory or
// from the card.
#pragma once

#include "ui/form.h"
#include "ui_id_dev_window.h"

class TForm50 : public ui::Form, public Ui::TForm50 {
  Q_OBJECT

 public:
  explicit TForm50(QWidget* parent = nullptr);

  void Button2Click();
  void Button1Click();
  void Button3Click();
};

extern TForm50* Form50;

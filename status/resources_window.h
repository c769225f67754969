// The free-resources window: the register's permissions and free resources (A0h).
#pragma once

#include "ui/form.h"
#include "ui_resources_window.h"

class TForm10 : public ui::Form, public Ui::TForm10 {
  Q_OBJECT

 public:
  explicit TForm10(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button4Click();
  void Button2Click();
};

extern TForm10* Form10;

// The additional daily reports window: the report by departments or by operators (A6h),
// printed inside a non-fiscal receipt.
#pragma once

#include "ui/form.h"
#include "ui_additional_report_window.h"

class TForm31 : public ui::Form, public Ui::TForm31 {
  Q_OBJECT

 public:
  explicit TForm31(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button4Click();
  void Button1Click();
};

extern TForm31* Form31;

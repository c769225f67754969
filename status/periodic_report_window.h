// The periodic report window: the periodic report over a range of dates (A2h) or of
// report numbers (A3h), short or full, printed inside a non-fiscal receipt.
#pragma once

#include "ui/form.h"
#include "ui_periodic_report_window.h"

class TForm25 : public ui::Form, public Ui::TForm25 {
  Q_OBJECT

 public:
  explicit TForm25(QWidget* parent = nullptr);

  void FormActivate() override;
  void RadioGroup1Click();
  void Button2Click();
  void Button3Click();
  void Button1Click();
};

extern TForm25* Form25;

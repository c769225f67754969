// The result window of programming fiscal parameters: one line for each of the three.
#pragma once

#include "ui/form.h"
#include "ui_program_result_window.h"

class TForm36 : public ui::Form, public Ui::TForm36 {
  Q_OBJECT

 public:
  explicit TForm36(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();

  // 1 programmed, 0 failed, -1 not asked for.
  int FiscalNumberResult = 0;
  int RegNumberResult = 0;
  int TaxRatesResult = 0;
};

extern TForm36* Form36;

// The sold-goods report window: the report on goods sold for a range of goods codes
// (A4h), printed inside a non-fiscal receipt.
#pragma once

#include "ui/form.h"
#include "ui_sold_goods_report_window.h"

class TForm24 : public ui::Form, public Ui::TForm24 {
  Q_OBJECT

 public:
  explicit TForm24(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button4Click();
  void Button1Click();
};

extern TForm24* Form24;

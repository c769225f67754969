// The daily reports window: X and Z reports and the clearing of the control tape (A1h).
#pragma once

#include "ui/form.h"
#include "ui_daily_reports_window.h"

class TForm23 : public ui::Form, public Ui::TForm23 {
  Q_OBJECT

 public:
  explicit TForm23(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button3Click();
  void Button6Click();
  void Button4Click();
  void Button1Click();

 private:
  // Sends A1h of one report type; true when the reply is good.
  bool SendReport(int reportType, const QString& heading);
};

extern TForm23* Form23;

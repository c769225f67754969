// The service cash window: service deposit and withdrawal, directly (6Eh) or inside a
// service receipt (63h, 77h, 65h) by model and version.
#pragma once

#include <QString>

#include "ui/form.h"
#include "ui_service_cash_window.h"

class TForm9 : public ui::Form, public Ui::TForm9 {
  Q_OBJECT

 public:
  explicit TForm9(QWidget* parent = nullptr);

  void Button3Click();  // deposit
  void Button2Click();  // withdrawal
  void Button1Click();

  // The direct path (6Eh) for a model text, version text and priority level.
  static bool DirectPath(const QString& model, const QString& version, const QString& priority);

 private:
  void PostCash(bool withdrawal);
};

extern TForm9* Form9;

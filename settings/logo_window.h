// The logo window: loads a bitmap and uploads its top-left part as the register's
// user logo.
#pragma once

#include <QImage>

#include "ui/form.h"
#include "ui_logo_window.h"

class TForm6 : public ui::Form, public Ui::TForm6 {
  Q_OBJECT

 public:
  explicit TForm6(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button3Click();
  void Button1Click();

 private:
  QImage picture_;  // the loaded picture, as RGB
};

extern TForm6* Form6;

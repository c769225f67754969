// The register's TCP/IP access test to its three remote servers.
#pragma once

#include "ui/form.h"
#include "ui_access_test_window.h"

class TForm62 : public ui::Form, public Ui::TForm62 {
  Q_OBJECT

 public:
  explicit TForm62(QWidget* parent = nullptr);

  void Button1Click();
  void Button3Click();
  void SpeedButton2Click();
  void Button2Click();
};

extern TForm62* Form62;

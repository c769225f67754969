// The Ethernet sales server window: the server's address and port under network number 5
// (96h, 95h), its domain name (BFh, server 5) and the period as last read.
#pragma once

#include "ui/form.h"
#include "ui_sales_server_window.h"

class TForm65 : public ui::Form, public Ui::TForm65 {
  Q_OBJECT

 public:
  explicit TForm65(QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();
  void Button4Click();
  void Button5Click();
  void Button3Click();
};

extern TForm65* Form65;

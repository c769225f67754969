// The KLEF storage server window: the server's address, port and period under a network
// number (96h, 95h) and its domain name (BFh, server 2).
#pragma once

#include "ui/form.h"
#include "ui_klef_server_window.h"

class TForm59 : public ui::Form, public Ui::TForm59 {
  Q_OBJECT

 public:
  explicit TForm59(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button2Click();
  void Button4Click();
  void Button5Click();
  void Button3Click();
};

extern TForm59* Form59;

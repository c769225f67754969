// The last successful session with the acquirer: its date and time.
#pragma once

#include "ui/form.h"
#include "ui_acquirer_session_window.h"

class TForm53 : public ui::Form, public Ui::TForm53 {
  Q_OBJECT

 public:
  explicit TForm53(QWidget* parent = nullptr);

  void Button2Click();
  void Button1Click();
};

extern TForm53* Form53;

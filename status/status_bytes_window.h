// The wide status-bytes window: the six status bytes in six group boxes side by side.
#pragma once

#include "status/status_bytes.h"

#include "ui/form.h"
#include "ui_status_bytes_window.h"

class TForm5 : public ui::Form, public Ui::TForm5 {
  Q_OBJECT

 public:
  explicit TForm5(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button2Click();
  void Button1Click();

 private:
  status::StatusBoxes boxes_;
};

extern TForm5* Form5;

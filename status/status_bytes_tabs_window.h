// The narrow status-bytes window: the six status bytes on six tab pages.
#pragma once

#include "status/status_bytes.h"

#include "ui/form.h"
#include "ui_status_bytes_tabs_window.h"

class TForm60 : public ui::Form, public Ui::TForm60 {
  Q_OBJECT

 public:
  explicit TForm60(QWidget* parent = nullptr);

  // The activation handler (FormActivate runs it once per showing).
  void mActivate();
  void FormActivate() override { mActivate(); }
  void Button2Click();
  void Button1Click();

 private:
  status::StatusBoxes boxes_;
};

extern TForm60* Form60;

// The About window: the program's version and build date and the supported models.
#pragma once

#include "ui/form.h"
#include "ui_about_window.h"

class TForm3 : public ui::Form, public Ui::TForm3 {
  Q_OBJECT

 public:
  explicit TForm3(QWidget* parent = nullptr);

  void Button1Click();
};

extern TForm3* Form3;

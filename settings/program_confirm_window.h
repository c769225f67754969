// The confirmation dialog of programming fiscal parameters: which of the three to program.
#pragma once

#include "ui/form.h"
#include "ui_program_confirm_window.h"

class TForm22 : public ui::Form, public Ui::TForm22 {
  Q_OBJECT

 public:
  explicit TForm22(QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();

  // True after "Отменить", false after "Продолжить"; the close box and Esc leave it.
  bool ConfirmCancelled = false;
};

extern TForm22* Form22;

// The electronic control tape copy window: documents found by date and time (EEh),
// printed by running number (EBh); the numbers found carried over by a click.
#pragma once

#include "ui/form.h"
#include "ui_tape_copy_window.h"

namespace qzlink {
struct TReply;
}

class TForm54 : public ui::Form, public Ui::TForm54 {
  Q_OBJECT

 public:
  explicit TForm54(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button1Click();
  void Button3Click();
  void Button2Click();
  void Label3Click();
  void Label3DblClick();
  void Label4Click();
  void Label4DblClick();

 private:
  bool Judge(qzlink::TReply* reply);
};

extern TForm54* Form54;

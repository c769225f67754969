// The cash drawer test window: opens the drawer (83h) or the additional drawer (87h).
#pragma once

#include "ui/form.h"
#include "ui_cash_drawer_window.h"

namespace qzlink {
struct TReply;
}

class TForm47 : public ui::Form, public Ui::TForm47 {
  Q_OBJECT

 public:
  explicit TForm47(QWidget* parent = nullptr);

  void Button3Click();
  void Button2Click();
  void Button1Click();

 private:
  void ShowResult(qzlink::TReply* reply);
};

extern TForm47* Form47;

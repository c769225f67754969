// The receipt copy window: copies of the open shift's receipts by running number (A5h
// inside a non-fiscal receipt).
#pragma once

#include "ui/form.h"
#include "ui_receipt_copy_window.h"

namespace qzlink {
struct TReply;
}

class TForm41 : public ui::Form, public Ui::TForm41 {
  Q_OBJECT

 public:
  explicit TForm41(QWidget* parent = nullptr);

  void Button2Click();
  void Button1Click();

 private:
  // Keeps the reply, shows its code and judges it behind the heading.
  bool Judge(qzlink::TReply* reply, int err, const QString& heading);
};

extern TForm41* Form41;

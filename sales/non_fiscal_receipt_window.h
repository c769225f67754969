// The non-fiscal receipt window: prints the memo's lines as a non-fiscal receipt.
#pragma once

#include "ui/form.h"
#include "ui_non_fiscal_receipt_window.h"

class TForm8 : public ui::Form, public Ui::TForm8 {
  Q_OBJECT

 public:
  explicit TForm8(QWidget* parent = nullptr);

  void Button2Click();
  // A typed ';' is warned about; it stays in the memo and is dropped at printing.
  void Memo1KeyPress(QChar key);
  void Button1Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern TForm8* Form8;

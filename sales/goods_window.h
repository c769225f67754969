// The goods window: loads a goods file into an editable list and programs every line
// of it into the register. The receipt workbench shares its list, file name and dialog.
#pragma once

#include <QStringList>

#include "ui/form.h"
#include "ui_goods_window.h"

class TForm20 : public ui::Form, public Ui::TForm20 {
  Q_OBJECT

 public:
  explicit TForm20(QWidget* parent = nullptr);

  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();

  // What the receipt workbench uses: the records of the list, the file name (empty while
  // none was chosen), and the dialog that chooses a goods file and loads it (false when
  // it was cancelled; a file that cannot be read leaves the name set and the list as it was;
  // records too long for a command are left out of the list and named in a message).
  QStringList GoodsList() const;
  QString GoodsFileName() const;
  bool ChooseGoodsFile();
};

extern TForm20* Form20;

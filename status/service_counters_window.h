// The service-counters window: reads (89h) and sets (88h) one of the register's service
// counters, picked from a fixed list of 34.
#pragma once

#include "ui/form.h"
#include "ui_service_counters_window.h"

class TForm39 : public ui::Form, public Ui::TForm39 {
  Q_OBJECT

 public:
  explicit TForm39(QWidget* parent = nullptr);

  void FormActivate() override;
  void ComboBox1Change();
  void ComboBox1Exit();
  void Button2Click();
  void Button3Click();
  void Button1Click();

  // The item whose text equals the box's text exactly, else -1.
  int ItemIndex() const;
  // The counter number sent for an item: its index, 71 for the last item, -1 for none.
  static int CounterNumber(int item);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void EnableButtons(int item);
};

extern TForm39* Form39;

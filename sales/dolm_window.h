// The ДОЛМ window: programs one payment recipient (5Ah) and prints an additional daily
// report (A6h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui_dolm_window.h"

class TForm58 : public ui::Form, public Ui::TForm58 {
  Q_OBJECT

 public:
  explicit TForm58(QWidget* parent = nullptr);

  void Button2Click();  // set the recipient parameters
  void Button3Click();  // print an additional report
  void Button1Click();  // close

 private:
  struct Field {
    QLineEdit* edit;
    QString name;
    int maxBytes;
  };
  // The data text of the fields, each ended by ';'; none (with a message naming the
  // field) when one is too long or holds a separator or control character.
  static std::optional<std::string> DataText(const std::vector<Field>& fields);
};

extern TForm58* Form58;

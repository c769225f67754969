// The register parameters window: reads (28h) and writes (27h) the serial speed, print
// contrast, document and print flags, drawer pulses and goods-name line length.
#pragma once

#include <utility>
#include <vector>

#include "ui/form.h"
#include "ui_register_params_window.h"

class QCheckBox;

class TForm26 : public ui::Form, public Ui::TForm26 {
  Q_OBJECT

 public:
  explicit TForm26(QWidget* parent = nullptr);

  void FormActivate() override;
  void Button7Click();
  void Button6Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button8Click();
  void Button5Click();

 private:
  // Each flag box with its mask: the document flags, the extended print flags.
  std::vector<std::pair<QCheckBox*, int>> documentBoxes_;
  std::vector<std::pair<QCheckBox*, int>> printBoxes_;
};

extern TForm26* Form26;

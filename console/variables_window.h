// The variables window: the grid of a script run's variables, shown non-modally beside
// the script runner and kept on top.
#pragma once

#include <QString>

#include "ui/form.h"
#include "ui_variables_window.h"

class TForm40 : public ui::Form, public Ui::TForm40 {
  Q_OBJECT

 public:
  explicit TForm40(QWidget* parent = nullptr);

  // Docks the window at the runner's right edge, tops aligned.
  void FormActivate() override;
  void Button1Click();

  // The headers and the row numbers 1..variableCount + 1 ("Переменные" of the runner).
  void NumberRows(int variableCount);
  // A run's start: one empty data row.
  void ResetRows();
  // Row index + 1 for a declared variable: its number, name, empty value, empty fourth cell.
  void AddVariable(int index, const QString& name);
  // A value written to the variable's row.
  void SetValue(int index, const QString& value);
};

extern TForm40* Form40;

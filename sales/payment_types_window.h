// The payment-types window: reads the register's payment types into a grid, adds or
// redefines one, and prints the list in a non-fiscal receipt. Its grid rows follow the
// number of payment types the session keeps (status::PaymentTypeCount()).
#pragma once

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui_payment_types_window.h"

class TForm34 : public ui::Form, public Ui::TForm34 {
  Q_OBJECT

 public:
  explicit TForm34(QWidget* parent = nullptr);

  void FormActivate() override;
  void Edit2Change();
  void Edit1Change();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button1Click();

  // The number of payment types; every writer stores it in the session.
  static int PaymentTypeCount();

  bool NumberEntered = false;
  bool NameEntered = false;
  // Set by the first read or print: activation then keeps the grid and the inputs (the
  // grid is still rebuilt when the payment-type count or the model no longer fits it).
  bool PaymentGridKept = false;

 private:
  // Whether the grid's rows and columns fit the count and the model.
  bool GridFits(int count, bool terminal) const;
  // Rows count + 1 with the titles and numbers, columns by the model; the data of rows
  // from `firstEmptied` up to the count emptied.
  void BuildGrid(int count, bool terminal, int firstEmptied);
  // Empties columns 1 to 5 of the rows from `last` down to `first`, repainting per row.
  void EmptyRows(int last, int first);
  // The designed column widths, wider where a text would not fit.
  void FitColumns();
  void SetBusy(bool busy, bool withPrint);
  // The lines of the print, or nothing when a read failed (its message shown).
  bool ReadPrintLines(bool terminal, std::vector<std::string>& lines);
};

extern TForm34* Form34;

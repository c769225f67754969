// The receipt header and advertising lines window: edits, programs, reads and clears
// the register's ten header lines and four advertising lines.
#pragma once

#include <QString>

#include "ui/form.h"
#include "ui_header_lines_window.h"

class QCheckBox;
class QLineEdit;
class QTableWidget;

class TForm11 : public ui::Form, public Ui::TForm11 {
  Q_OBJECT

 public:
  explicit TForm11(QWidget* parent = nullptr);

  // The parameter activation puts into every row (the main window's HeadFootPar).
  int HeadFootParam = 0;
  // The characters per line the counters compare against.
  int LineWidth = 0;

  void FormActivate() override;
  void StringGrid1SelectCell(int ACol, int ARow, bool& CanSelect);
  void StringGrid2SelectCell(int ACol, int ARow, bool& CanSelect);
  void StringGrid1GetEditText(int ACol, int ARow, const QString& Value);
  void StringGrid1SetEditText(int ACol, int ARow, const QString& Value);
  void StringGrid2GetEditText(int ACol, int ARow, const QString& Value);
  void StringGrid2SetEditText(int ACol, int ARow, const QString& Value);
  void Button5Click();
  void Button6Click();
  void Button8Click();
  void Button7Click();
  void Button3Click();
  void Button4Click();
  void ComboBox1Change();
  void Button2Click();
  void Button1Click();

 private:
  // One group of lines: the header (register lines 0..9) or the advertising (10..13).
  struct Group {
    QTableWidget* grid;
    int firstLine;  // register line of grid row 1
    int rows;
    QCheckBox* const* centre;
    QString title;
  };
  enum class Action { Program, Clear, Read };

  Group Header() const;
  Group Advertising() const;
  // The number a failure message shows for a line.
  static int ShownNumber(const Group& g, int row, Action action);
  // The text a programming sends for a row (centred as its box says); none when skipped.
  std::optional<std::string> ProgramText(const Group& g, int row, int width) const;
  bool CheckGroup(const Group& g, Action action, int width, const std::string& password) const;
  bool RunGroup(const Group& g, Action action, int width, const std::string& password);
  void SelectCell(QTableWidget* grid, int ACol, int ARow, bool& CanSelect);
  void Count(QTableWidget* grid, QLineEdit* counter, int ARow, const QString& Value);
  void ApplyConnectionRules();

  QCheckBox* centreBoxes_[14] = {};
  // The rules the last activation found in the session (the connection's writes).
  bool rulesSeen_ = false;
  bool seenNarrow_ = false;
  int seenLineWidth_ = 0;
};

extern TForm11* Form11;

// The fiscal-parameters window: reads the serial, fiscal, ID and tax numbers and the tax
// rates of every tax group, and programs all but the serial number back.
#pragma once

#include <QAction>
#include <QMenu>
#include <array>
#include <optional>

#include "ui/form.h"
#include "ui_fiscal_params_window.h"

class TForm37 : public ui::Form, public Ui::TForm37 {
  Q_OBJECT

 public:
  explicit TForm37(QWidget* parent = nullptr);

  void FormActivate() override;
  // Whether a cell may become the selected one; the type and linked-group cells step on.
  void StringGrid1SelectCell(int col, int row, bool& canSelect);
  // Right click at a point of the grid's viewport.
  void StringGrid1ContextPopup(const QPoint& pos);
  // The items of PopupMenu1, one per tax type.
  void N1Click();
  void N2Click();
  void N3Click();
  void N4Click();
  void N21Click();
  void N22Click();
  void N23Click();
  void N24Click();
  void N5Click();
  void N6Click();
  void N17Click();
  void N18Click();
  void N19Click();
  // Shared by the ten items of PopupMenu2.
  void N7Click(QAction* item);
  void Button1Click();
  void Button4Click();
  void Button5Click();

  // Tax-type items (codes 0..12) and linked-group items (tags 0..9).
  QMenu* PopupMenu1 = nullptr;
  QMenu* PopupMenu2 = nullptr;
  QAction *N1, *N2, *N3, *N4, *N21, *N22, *N23, *N24, *N5, *N6, *N17, *N18, *N19;
  QAction *N7, *N8, *N9, *N10, *N11, *N12, *N13, *N14, *N15, *N16;

  int MaxTaxTypeCode = 9;
  int PopupCol = 0;
  int PopupRow = 0;
  // The tax-group count the grid was last built for; none before the first build.
  std::optional<int> TaxGridGroupCount;

 private:
  // The steps of construction.
  void CreateTypeMenu();
  void CreateLinkMenu();
  void SetUpGrid();
  void ConnectHandlers();
  // The popup items: a tax type of PopupMenu1 (by code), a linked group (by tag).
  QAction* TypeItem(const char* name, int code);
  QAction* LinkItem(const char* name, int tag);
  // Tax groups the grid shows (the connected count bounded to the nine letters).
  int GridGroups() const;
  void BuildGrid(int taxGroupCount);
  void SetPopupCell(const QString& text);
  bool ReadNumbers(const std::string& password);
  bool ReadTaxGroup(const std::string& password, int group);

  std::array<QAction*, 10> linkItems_{};  // PopupMenu2's items by tag
};

extern TForm37* Form37;

/*
 * Shows a script run's variables in a four-column grid beside the script runner. Row 0 holds the
 * headers and the variable with index i sits in row i + 1. ResetRows clears the grid for a run,
 * AddVariable then makes a variable's row, and SetValue fills it, so a variable has to be added
 * before its value is set.
 */
#include "console/variables_window.h"

#include <QHeaderView>
#include <QTableWidget>

#include "console/script_runner_window.h"
#include "status/window_flags.h"
#include "ui/grid.h"

TForm40* Form40 = nullptr;

namespace {

constexpr int kColumnWidths[] = {40, 98, 94, 26};
constexpr int kRowHeight = 16;

}  // namespace

TForm40::TForm40(QWidget* parent) : ui::Form(parent) {
  // Must come first: it creates the grid and the button that the lines below use.
  setupUi(this);
  setObjectName(QStringLiteral("Form40"));
  setWindowFlags(status::kToolWindowFlags | Qt::WindowStaysOnTopHint);
  setModal(false);
  setActivateOnFocusReturn(true);
  resize(296, 606);
  for (int col = 0; col < 4; ++col) StringGrid1->setColumnWidth(col, kColumnWidths[col]);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ui::SetFixed(StringGrid1, 1, 1);
  ui::SetRowCount(StringGrid1, 2);
  connect(Button1, &QPushButton::clicked, this, &TForm40::Button1Click);
}

void TForm40::FormActivate() {
  if (Form28 == nullptr) return;
  move(Form28->pos().x() + Form28->frameGeometry().width(), Form28->pos().y());
}

// Hiding keeps the grid's contents for the next showing.
void TForm40::Button1Click() { hide(); }

void TForm40::NumberRows(int variableCount) {
  ui::SetCell(StringGrid1, 1, 0, QStringLiteral("Переменные"));
  ui::SetCell(StringGrid1, 2, 0, QStringLiteral("Значения"));
  for (int row = 1; row <= variableCount + 1; ++row) ui::SetCell(StringGrid1, 0, row, QString::number(row));
}

void TForm40::ResetRows() {
  // Shrinking to the header row first drops the old data rows; going straight to 2 would keep the
  // first one.
  ui::SetRowCount(StringGrid1, 1);
  ui::SetRowCount(StringGrid1, 2);
}

void TForm40::AddVariable(int index, const QString& name) {
  const int row = index + 1;
  // Leaves one spare row below the variable: index 0 uses row 1 and needs 3 rows. The grid only
  // grows here, so an earlier index never cuts off later rows.
  if (ui::RowCount(StringGrid1) < row + 2) ui::SetRowCount(StringGrid1, row + 2);
  ui::SetCell(StringGrid1, 0, row, QString::number(row));
  ui::SetCell(StringGrid1, 1, row, name);
  ui::SetCell(StringGrid1, 2, row, QString());
  ui::SetCell(StringGrid1, 3, row, QString());
}

void TForm40::SetValue(int index, const QString& value) {
  ui::SetCell(StringGrid1, 2, index + 1, value);
  // repaint() draws at once, where update() would wait for the event loop, so the value shows even
  // while a script is keeping that loop busy.
  StringGrid1->viewport()->repaint();
}

#include "moc_variables_window.cpp"

/*
 * Lets a QTableWidget act as a string grid addressed by column first, with a shaded band of fixed
 * columns and rows. The band's size is stored on the widget itself, and cell looks are derived
 * from it, so a change of the band or of the grid's size dresses the cells again. Items are
 * created only when a text or the shading needs one. Selection is vetoed by moving the current
 * cell back after the grid has moved it.
 */
#include "ui/grid.h"

#include <QSignalBlocker>
#include <QTableWidget>
#include <QVariant>

namespace ui {
namespace {

// Names of dynamic properties on the grid; a grid that never had them set reads as 0, no fixed
// band.
constexpr char kFixedCols[] = "qzFixedCols";
constexpr char kFixedRows[] = "qzFixedRows";

bool Inside(const QTableWidget* grid, int col, int row) {
  return col >= 0 && row >= 0 && col < grid->columnCount() && row < grid->rowCount();
}

bool IsFixed(const QTableWidget* grid, int col, int row) {
  return col < FixedCols(grid) || row < FixedRows(grid);
}

// Gives an item the looks and flags of a fixed or an ordinary cell.
void Dress(QTableWidget* grid, QTableWidgetItem* item, bool fixed) {
  if (fixed) {
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(grid->palette().brush(QPalette::Button));
  } else {
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // An invalid variant removes the cell's own background, so a cell that leaves the band returns
    // to the table's normal look.
    item->setData(Qt::BackgroundRole, QVariant());
  }
}

QTableWidgetItem* ItemAt(QTableWidget* grid, int col, int row) {
  QTableWidgetItem* item = grid->item(row, col);
  if (!item) {
    item = new QTableWidgetItem();
    // Dressed before it joins the grid, so these changes raise no itemChanged; setItem then hands
    // ownership to the grid.
    Dress(grid, item, IsFixed(grid, col, row));
    grid->setItem(row, col, item);
  }
  return item;
}

// Makes every cell of the fixed band carry the fixed looks, and every other cell not.
void Redress(QTableWidget* grid) {
  for (int row = 0; row < grid->rowCount(); ++row)
    for (int col = 0; col < grid->columnCount(); ++col) {
      const bool fixed = IsFixed(grid, col, row);
      QTableWidgetItem* item = grid->item(row, col);
      // An ordinary cell without an item stays without one, while a fixed cell needs an item to
      // carry the shading.
      if (item) Dress(grid, item, fixed);
      else if (fixed) ItemAt(grid, col, row);
    }
}

}  // namespace

void SetFixed(QTableWidget* grid, int fixedCols, int fixedRows) {
  grid->setProperty(kFixedCols, std::max(fixedCols, 0));
  grid->setProperty(kFixedRows, std::max(fixedRows, 0));
  Redress(grid);
}

int FixedCols(const QTableWidget* grid) { return grid->property(kFixedCols).toInt(); }
int FixedRows(const QTableWidget* grid) { return grid->property(kFixedRows).toInt(); }

QString Cell(const QTableWidget* grid, int col, int row) {
  if (!Inside(grid, col, row)) return QString();
  const QTableWidgetItem* item = grid->item(row, col);
  return item ? item->text() : QString();
}

void SetCell(QTableWidget* grid, int col, int row, const QString& text) {
  if (!Inside(grid, col, row)) return;
  ItemAt(grid, col, row)->setText(text);
}

int ColCount(const QTableWidget* grid) { return grid->columnCount(); }
int RowCount(const QTableWidget* grid) { return grid->rowCount(); }

void SetColCount(QTableWidget* grid, int cols) {
  grid->setColumnCount(std::max(cols, 0));
  Redress(grid);
}

void SetRowCount(QTableWidget* grid, int rows) {
  grid->setRowCount(std::max(rows, 0));
  Redress(grid);
}

void OnSelectCell(QTableWidget* grid, SelectCellHandler handler) {
  // The grid is also the context object, so the connection and the handler end with it. A second
  // call adds a handler and does not replace the first.
  QObject::connect(grid, &QTableWidget::currentCellChanged, grid,
                   [grid, handler = std::move(handler)](int row, int col, int previousRow, int previousCol) {
                     // The current cell was cleared, so there is nothing to veto.
                     if (row < 0 || col < 0) return;
                     bool canSelect = !IsFixed(grid, col, row);
                     if (canSelect) handler(col, row, canSelect);
                     if (canSelect) return;
                     // Moving back would emit currentCellChanged again and ask the handler about
                     // the old cell.
                     const QSignalBlocker blocker(grid);
                     grid->setCurrentCell(previousRow, previousCol);
                     // With no previous cell both indexes are -1; the refused cell's highlight is
                     // then cleared explicitly.
                     if (previousRow < 0) grid->clearSelection();
                   });
}

}  // namespace ui

// String-grid helpers over QTableWidget: Cells[col][row] and fixed (shaded) rows and columns.
#pragma once

#include <QString>
#include <functional>

class QTableWidget;

namespace ui {

// Fixed columns and rows: shaded, not editable; still addressed by Cell/SetCell.
void SetFixed(QTableWidget* grid, int fixedCols, int fixedRows);
int FixedCols(const QTableWidget* grid);
int FixedRows(const QTableWidget* grid);

// Text of a cell; empty when the cell was never set or lies outside the grid.
QString Cell(const QTableWidget* grid, int col, int row);
// Sets a cell's text, creating the item as needed; a cell outside the grid is ignored.
void SetCell(QTableWidget* grid, int col, int row, const QString& text);

int ColCount(const QTableWidget* grid);
int RowCount(const QTableWidget* grid);
// Changing the counts keeps the fixed rows and columns shaded.
void SetColCount(QTableWidget* grid, int cols);
void SetRowCount(QTableWidget* grid, int rows);

// The grid's cell-selection veto: `handler` (col, row, canSelect) runs before the current
// cell moves to a cell that is not fixed; clearing canSelect puts the current cell back
// where it was. Fixed cells are never selected.
using SelectCellHandler = std::function<void(int col, int row, bool& canSelect)>;
void OnSelectCell(QTableWidget* grid, SelectCellHandler handler);

}  // namespace ui

// What the fiscal-data window suites share: the connected register's model and tax-group
// count, clicks on the tax grid's cells, and the simulated register's fiscal data.
#pragma once

#include "support/window_fixture.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTableWidget>

#include "settings/fiscal_params_window.h"
#include "sim/commands.h"
#include "ui/grid.h"

namespace windowtest {

class FiscalWindowTest : public WindowTest {
 protected:
  // The register the main window is connected to, and the simulator's tax groups.
  void Connect(int taxGroups, const QString& model = QStringLiteral("Velkor KT-V57")) {
    Form1->TaxGroupCount = taxGroups;
    Form1->ModelName = model;
    auto lock = reg_.Lock();
    reg_.State().info.taxGroupCount = taxGroups;
  }

  sim::FiscalDataState& Fiscal() { return reg_.State().settings.fiscal; }

  static QString Cell(int col, int row) { return ui::Cell(Form37->StringGrid1, col, row); }
  static QStringList Row(int row) {
    QStringList out;
    for (int col = 0; col < 6; ++col) out << Cell(col, row);
    return out;
  }

  // A left click on a cell, as the mouse gives it.
  static void ClickCell(int col, int row) {
    QTableWidget* grid = Form37->StringGrid1;
    const QPoint at = CellCentre(col, row);
    const QPointF global = grid->viewport()->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &release);
  }

  // A right click on a cell: the grid's context-menu request.
  static void RightClickCell(int col, int row) {
    QTableWidget* grid = Form37->StringGrid1;
    const QPoint at = CellCentre(col, row);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &event);
  }

 private:
  static QPoint CellCentre(int col, int row) {
    QTableWidget* grid = Form37->StringGrid1;
    const QModelIndex index = grid->model()->index(row, col);
    grid->scrollTo(index);
    return grid->visualRect(index).center();
  }
};

}  // namespace windowtest

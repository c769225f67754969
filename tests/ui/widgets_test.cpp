/*
 * Checks the ui helpers that act on a QTableWidget, QProgressBar or QGroupBox, and the Lamp widget
 * that paints a coloured shape. The helpers work on plain Qt widgets, so tests set a value through
 * the helper and read it back through Qt, or the other way round. The progress and radio group
 * tables run against a single widget, where the state left by one row is the starting point of the
 * next; reordering rows changes the expected values.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableWidget>

#include <utility>
#include <vector>

#include "ui/grid.h"
#include "ui/lamp.h"
#include "ui/progress.h"
#include "ui/radio_group.h"

namespace {

TEST(Lamp, NamedColours) {
  struct Case { QColor color; int r, g, b; };
  // clGreen is the darker 0,128,0 and full green is clLime, whereas Qt::green is 0,255,0.
  const Case cases[] = {{ui::clRed, 255, 0, 0}, {ui::clYellow, 255, 255, 0}, {ui::clGreen, 0, 128, 0}, {ui::clLime, 0, 255, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.color, QColor(c.r, c.g, c.b)) << c.color.name().toStdString();
}

TEST(Lamp, PaintsItsShapeInTheBrushColour) {
  for (auto shape : {ui::Lamp::Circle, ui::Lamp::Rectangle, ui::Lamp::RoundRect}) {
    for (const QColor& color : {ui::clRed, ui::clLime, ui::clGreen}) {
      ui::Lamp lamp;
      lamp.resize(20, 20);
      lamp.setShape(shape);
      lamp.setBrushColor(color);
      EXPECT_EQ(lamp.brushColor(), color);
      const QImage image = lamp.grab().toImage();
      // The centre lies inside all three shapes, away from outlines and smoothed edges. It is
      // taken from the image's size rather than from 20, since a grab can be larger on a
      // high-density screen.
      EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), color) << shape;
    }
  }
}

TEST(Lamp, ColourIsADesignerProperty) {
  ui::Lamp lamp;
  // setProperty() returns true for a property declared to Qt's meta-object system; an unknown name
  // would become a dynamic property and return false.
  ASSERT_TRUE(lamp.setProperty("brushColor", QColor(ui::clYellow)));
  EXPECT_EQ(lamp.brushColor(), ui::clYellow);
  // Setting an enum by its text works when the enum itself is registered with the meta-object
  // system.
  ASSERT_TRUE(lamp.setProperty("shape", "Rectangle"));
  EXPECT_EQ(lamp.shape(), ui::Lamp::Rectangle);
}

TEST(Grid, CellsByColumnThenRow) {
  QTableWidget grid(3, 2);  // 3 rows, 2 columns
  ui::SetCell(&grid, 1, 2, "x");
  EXPECT_EQ(ui::Cell(&grid, 1, 2), "x");
  // Qt takes the row first and the helpers the column first, so column 1, row 2 is item(2, 1).
  EXPECT_EQ(grid.item(2, 1)->text(), "x");
  EXPECT_EQ(ui::Cell(&grid, 0, 0), "");  // never set
  EXPECT_EQ(ui::ColCount(&grid), 2);
  EXPECT_EQ(ui::RowCount(&grid), 3);
  struct Case { int col, row; };
  // Valid columns are 0 to 1 and rows 0 to 2, so these are the first index past each end and the
  // last one before each start.
  const Case outside[] = {{2, 0}, {0, 3}, {-1, 0}, {0, -1}};
  for (const Case& c : outside) {
    ui::SetCell(&grid, c.col, c.row, "lost");  // ignored, never written past the grid
    EXPECT_EQ(ui::Cell(&grid, c.col, c.row), "") << c.col << "," << c.row;
  }
  // Writes outside must not have grown the grid either.
  EXPECT_EQ(ui::ColCount(&grid), 2);
  EXPECT_EQ(ui::RowCount(&grid), 3);
}

TEST(Grid, FixedRowsAndColumnsAreShadedAndReadOnly) {
  QTableWidget grid;
  ui::SetColCount(&grid, 3);
  ui::SetRowCount(&grid, 2);
  // Written before the band is fixed, so SetFixed has to restyle an existing item and keep its
  // text.
  ui::SetCell(&grid, 2, 0, "head");
  ui::SetFixed(&grid, 1, 1);
  ui::SetRowCount(&grid, 4);  // new rows follow the same rule
  ui::SetCell(&grid, 0, 3, "side");
  ui::SetCell(&grid, 2, 3, "body");
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 3; ++col) {
      // Row 0 and column 0 make 6 of the 12 cells fixed. Those need an item even when they have no
      // text, because the item carries the flags and the background.
      const bool fixed = row < 1 || col < 1;
      const QTableWidgetItem* item = grid.item(row, col);
      if (!fixed && !item) continue;  // ordinary cells may stay empty
      ASSERT_NE(item, nullptr) << col << "," << row;
      EXPECT_EQ(bool(item->flags() & Qt::ItemIsEditable), !fixed) << col << "," << row;
      EXPECT_EQ(item->data(Qt::BackgroundRole).isValid(), fixed) << col << "," << row;
    }
  EXPECT_EQ(ui::Cell(&grid, 2, 0), "head");
  EXPECT_EQ(ui::Cell(&grid, 0, 3), "side");

  ui::SetFixed(&grid, 0, 0);  // no fixed band any more: all editable
  // Cell (0, 2) still has its "head" item, which must lose both the shading and the read-only
  // flag.
  EXPECT_TRUE(grid.item(0, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid.item(0, 2)->data(Qt::BackgroundRole).isValid());
}

TEST(Grid, SelectCellVetoKeepsTheCurrentCellAndFixedCellsAreNeverSelected) {
  QTableWidget grid;
  ui::SetColCount(&grid, 3);
  ui::SetRowCount(&grid, 4);
  ui::SetFixed(&grid, 1, 1);
  std::vector<std::pair<int, int>> asked;  // (col, row)
  ui::OnSelectCell(&grid, [&asked](int col, int row, bool& canSelect) {
    asked.emplace_back(col, row);
    canSelect = row != 3;
  });
  // An allowed move first, so there is a current cell for the refused moves to stay on.
  grid.setCurrentCell(1, 1);
  EXPECT_EQ(grid.currentRow(), 1);
  grid.setCurrentCell(3, 2);  // vetoed: stays on (1, 1)
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), 1);
  grid.setCurrentCell(0, 2);  // a fixed cell: not even asked
  grid.setCurrentCell(2, 0);
  EXPECT_EQ(grid.currentRow(), 1);
  EXPECT_EQ(grid.currentColumn(), 1);
  // Four moves give two questions. setCurrentCell(3, 2) is row 3, column 2 and arrives as {2, 3};
  // going back to (1, 1) after the veto does not ask again.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}}));
}

TEST(Progress, PositionIsClampedAndRangesStayOrdered) {
  enum Op { Min, Max, Pos, Add };
  struct Step { Op op; int value; int min, max, pos; };
  // Each row gives the state after its step. {Max, 50} pulls the position from 100 down to 50;
  // {Max, 5} is below the minimum 10 and drags it along, so all three become 5; {Min, 60} pushes
  // all three up to 60. Adding INT_MAX to 60 exceeds the range of int and must still end at the
  // maximum, 200.
  const Step steps[] = {
      {Pos, 0, 0, 100, 0},     {Pos, 150, 0, 100, 100}, {Pos, -5, 0, 100, 0},
      {Add, 30, 0, 100, 30},   {Add, 1000, 0, 100, 100}, {Max, 50, 0, 50, 50},
      {Min, 10, 10, 50, 50},   {Pos, 20, 10, 50, 20},   {Max, 5, 5, 5, 5},      // max below min
      {Min, 60, 60, 60, 60},   {Max, 200, 60, 200, 60}, {Add, -500, 60, 200, 60},
      {Add, INT_MAX, 60, 200, 200},
  };
  QProgressBar bar;
  // A new QProgressBar has the value -1, which the helper reports as 0.
  EXPECT_EQ(ui::ProgressPosition(&bar), 0);  // never set
  for (const Step& s : steps) {
    switch (s.op) {
      case Min: ui::SetProgressMin(&bar, s.value); break;
      case Max: ui::SetProgressMax(&bar, s.value); break;
      case Pos: ui::SetProgressPosition(&bar, s.value); break;
      case Add: ui::AddProgress(&bar, s.value); break;
    }
    EXPECT_EQ(bar.minimum(), s.min) << s.op << " " << s.value;
    EXPECT_EQ(bar.maximum(), s.max) << s.op << " " << s.value;
    EXPECT_EQ(bar.value(), s.pos) << s.op << " " << s.value;
  }
  // In a reversed range the minimum wins: 10 to 0 becomes 10 to 10, and the position falls from
  // 200 to 10.
  ui::SetProgressRange(&bar, 10, 0);
  EXPECT_EQ(bar.minimum(), 10);
  EXPECT_EQ(bar.maximum(), 10);
  EXPECT_EQ(bar.value(), 10);
}

TEST(RadioGroup, ItemIndexFollowsLayoutOrder) {
  QGroupBox group;
  auto* layout = new QHBoxLayout(&group);
  // Made in reverse order, laid out in order: the layout decides the index.
  auto* third = new QRadioButton("c", &group);
  auto* second = new QRadioButton("b", &group);
  auto* first = new QRadioButton("a", &group);
  layout->addWidget(first);
  layout->addWidget(second);
  layout->addWidget(third);
  EXPECT_EQ(ui::ItemIndex(&group), -1);
  struct Case { int set; int want; };
  // 7 is past the end and selects the last button, 2; -5 acts like -1 and clears the choice.
  // Clearing is the hard step, as Qt refuses to uncheck the checked button of an exclusive group.
  const Case cases[] = {{1, 1}, {2, 2}, {0, 0}, {-1, -1}, {7, 2}, {-5, -1}};
  for (const Case& c : cases) {
    ui::SetItemIndex(&group, c.set);
    EXPECT_EQ(ui::ItemIndex(&group), c.want) << c.set;
  }
  ui::SetItemIndex(&group, 1);
  EXPECT_TRUE(second->isChecked());
  third->click();  // still an exclusive group after being set
  EXPECT_FALSE(second->isChecked());
  EXPECT_EQ(ui::ItemIndex(&group), 2);
}

TEST(RadioGroup, WithoutLayoutChildrenInOrder) {
  QGroupBox group;
  // Declared after the group so that they are destroyed before it and leave its child list;
  // otherwise the group would delete objects on the stack.
  QRadioButton a("a", &group), b("b", &group);
  ui::SetItemIndex(&group, 1);
  EXPECT_TRUE(b.isChecked());
  EXPECT_EQ(ui::ItemIndex(&group), 1);
}

}  // namespace

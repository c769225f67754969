// ItemIndex over a group box of radio buttons.
#pragma once

#include <QList>

class QGroupBox;
class QRadioButton;

namespace ui {

// The group's radio buttons in order (layout order when the box has a layout).
QList<QRadioButton*> RadioItems(const QGroupBox* group);
// Index of the checked button; -1 when none.
int ItemIndex(const QGroupBox* group);
// Checks the button at index; -1 unchecks them all. Indexes outside the group are
// clamped to -1 .. count - 1.
void SetItemIndex(QGroupBox* group, int index);

}  // namespace ui

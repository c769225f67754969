/*
 * Treats the radio buttons of a group box as a numbered list, which is gathered afresh on every
 * call, so an index follows the current layout.
 */
#include "ui/radio_group.h"

#include <QGroupBox>
#include <QLayout>
#include <QRadioButton>

namespace ui {
namespace {

void CollectFromLayout(QLayout* layout, QList<QRadioButton*>& out) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    // Sublayouts are entered at their place in the order; a widget that is not a radio button is
    // passed over and its own children are not searched.
    if (auto* radio = qobject_cast<QRadioButton*>(item->widget())) out.append(radio);
    else if (item->layout()) CollectFromLayout(item->layout(), out);
  }
}

}  // namespace

QList<QRadioButton*> RadioItems(const QGroupBox* group) {
  QList<QRadioButton*> out;
  if (group->layout()) CollectFromLayout(group->layout(), out);
  // Also the way for a box whose layout holds no radio button: direct children, in the order of
  // the child list.
  if (out.isEmpty()) out = group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly);
  return out;
}

int ItemIndex(const QGroupBox* group) {
  const QList<QRadioButton*> items = RadioItems(group);
  for (int i = 0; i < items.size(); ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

void SetItemIndex(QGroupBox* group, int index) {
  const QList<QRadioButton*> items = RadioItems(group);
  // With three buttons, 9 becomes 2 and -5 becomes -1; an empty group gives -1 and the loop does
  // nothing.
  index = std::clamp(index, -1, static_cast<int>(items.size()) - 1);
  for (int i = 0; i < items.size(); ++i) {
    QRadioButton* radio = items[i];
    // An exclusive button cannot be unchecked directly.
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);
    // Signals are not blocked, so a toggled handler may see a half-made change: going from 0 to 2,
    // button 0 is cleared first and ItemIndex gives -1 until button 2 is checked.
    radio->setChecked(i == index);
    radio->setAutoExclusive(exclusive);
  }
}

}  // namespace ui

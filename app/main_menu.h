// The main menu's reach: which window each item shows, and the modem-state item's
// choice of window by model.
#pragma once

#include <QString>

class QDialog;

namespace app {

// The window a menu item (by object name) shows; nullptr for an item whose window does
// not exist (yet), which then does nothing.
QDialog* MenuItemWindow(const QString& item);

// The modem-state item: the family window captioned with the model for the time it is
// shown, or the other window as it is. A missing window shows nothing.
void ShowModemStateWindow(const QString& model, QDialog* familyWindow, QDialog* otherWindow);

// The family window's caption when it is not shown.
inline constexpr const char* kModemStateCaption = "Состояние модема для ";

}  // namespace app

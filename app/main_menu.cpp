// The main menu: every item shows one window modally; the command test and modem-state
// items do a little more.
#include "app/main_window.h"

#include "app/main_menu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include "app/windows.h"
#include "network/modem_report_window.h"
#include "network/modem_state_window.h"
#include "session/model_rules.h"
#include "ui/presenter.h"

namespace app {

namespace {

// Ties an action's object name to a window number: "N1" leads to WindowByNumber(38). The name must
// match the action's object name exactly, or the click does nothing.
struct MenuWindow {
  const char* item;
  int window;  // the class number of the window the item shows
};

// The items that show one window each.
const MenuWindow kMenuWindows[] = {
    {"N1", 38},
    {"N3", 39},
    {"N5", 3},
    {"N9", 8},
    {"N10", 9},
    {"N15", 54},
    {"N11", 10},
    {"N12", 23},
    {"N13", 25},
    {"N14", 24},
    {"N7", 20},
    {"N20", 7},
    {"N18", 6},
    {"N19", 26},
    {"N21", 27},
    {"N22", 31},
    {"N23", 32},
    {"N41", 47},
    {"N47", 41},
    {"N33", 42},
    {"N37", 59},
    {"N39", 65},
    {"N42", 49},
    {"N34", 57},
    {"N44", 53},
    {"N38", 62},
    {"Z1", 63},
    {"N36", 34},
    {"N16", 35},
    {"N8", 21},
    {"N25", 11},
    {"N26", 12},
    {"N27", 13},
    {"N29", 15},
    {"N30", 37},
    {"N32", 19},
    {"IDDEV1", 50},
    {"N24", 28},
    {"WiFi1", 56},
    {"VelkorBXR30L1", 61},
    {"WiFiGPRS1", 64},
    {"N45", 66},
    {"N46", 67},
    {"N35", 58},
};

}  // namespace

// Searches the table from the top. The result is null for a name not listed, and also when the
// numbered object is missing or is no QDialog.
QDialog* MenuItemWindow(const QString& item) {
  for (const MenuWindow& entry : kMenuWindows)
    if (item == QLatin1String(entry.item)) return qobject_cast<QDialog*>(WindowByNumber(entry.window));
  return nullptr;
}

void ShowModemStateWindow(const QString& model, QDialog* familyWindow, QDialog* otherWindow) {
  if (!session::IsModemFamilyModel(model)) {
    if (otherWindow != nullptr) ui::ShowModal(otherWindow);
    return;
  }
  if (familyWindow == nullptr) return;
  // The model is appended to the title as it stands, so the title must be the bare caption on
  // entry.
  familyWindow->setWindowTitle(familyWindow->windowTitle() + model);
  ui::ShowModal(familyWindow);
  // Without this the next showing would append a second model name after the first.
  familyWindow->setWindowTitle(QString::fromUtf8(kModemStateCaption));
}

}  // namespace app

void TForm1::ConnectMenuHandlers() {
  connect(N31, &QAction::triggered, this, &TForm1::N31Click);
  connect(N43, &QAction::triggered, this, &TForm1::N43Click);
  // The items are the window's own actions.
  for (QAction* item : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
    // N31 and N43 have their own slots, and a second connection would run both on one click.
    // Actions that open a submenu or carry no name have no window to look up.
    if (item == N31 || item == N43 || item->menu() != nullptr || item->objectName().isEmpty()) continue;
    // The window is looked up at each click, so one created after this connection is still found.
    connect(item, &QAction::triggered, this, [this, item] { ShowMenuWindow(item); });
  }
}

void TForm1::ShowMenuWindow(QAction* item) {
  if (QDialog* window = app::MenuItemWindow(item->objectName())) ui::ShowModal(window);
}

void TForm1::SetMenusEnabled(bool enabled) {
  for (QMenu* menu : {N6, N2, N4, N17, N28}) menu->setEnabled(enabled);
  N24->setEnabled(enabled);
}

void TForm1::N31Click() {
  // Set before the call, because DoIt1 captions the window with CmdDescription.
  CmdDescription = QStringLiteral("Тест команд");
  DoIt1();
}

void TForm1::N43Click() {
  // ModelName decides: a modem-family model gets Form44, any other gets Form51.
  app::ShowModemStateWindow(ModelName, Form44, Form51);
}

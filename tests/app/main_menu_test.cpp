// The main menu: its tree with exact captions and initial states, what is usable
// before a connection, and the items that do more than show a window.
#include "fixture.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QLabel>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QCoreApplication>

#include "app/main_menu.h"
#include "support/screenshot.h"
#include "console/command_test_window.h"

namespace apptest {
namespace {

// The object name is compared as Latin-1 and the caption as UTF-8, so Cyrillic text belongs in
// caption only. Both pointers refer to string literals and need no owner.
struct Item {
  const char* name;
  const char* caption;
};

// The order of items is part of the expectation, because the test compares entry i of this list
// with action i of the real menu.
struct Menu {
  const char* name;
  const char* caption;
  std::vector<Item> items;
};

// The table is built on the first call and kept in a static local, so the returned reference stays
// valid for the whole run. It holds only entries with a submenu; the plain N5 action at the end of
// the bar is checked separately.
const std::vector<Menu>& MenuTree() {
  // Captions are matched exactly, including the trailing space in the caption of N13. Trimming
  // such a string here makes the test fail.
  static const std::vector<Menu> tree = {
      {"N6", "Продажа",
       {{"N7", "Программировать товары"}, {"N8", "Фискальный чек"}, {"N9", "Печать нефискального чека"},
        {"N10", "Служебное внесение и изъятие денег"}, {"N16", "Аннулирование и закрытие чека"},
        {"N45", "Выплата наличности держателям платежных средств"}, {"N46", "Продажа билетов"}}},
      {"N4", "Команды", {{"N31", "Тест команд"}, {"N24", "Запуск скрипта"}}},
      {"N2", "Отчеты",
       {{"N11", "Информация о свободных ресурсах и статусе"}, {"N12", "Печать дневных отчетов"},
        {"N13", "Печать периодического отчета "}, {"N14", "Отчет по реализованным товарам"},
        {"N22", "Печать дополнительных дневных отчетов"},
        {"N15", "Копия фискальных чеков по сквозным номерам (з КЛЭФ)"},
        {"N47", "Копия фиск. чеков с электронной ленты за смену"}, {"Z1", "Печать копии Z-отчетов из КЛЭФ"}}},
      {"N17", "Утилиты",
       {{"N25", "Заголовок чека и рекламный текст"}, {"N26", "Параметры операторов"}, {"N36", "Параметры оплаты"},
        {"N27", "Пароли"}, {"N18", "Загрузка логотипа"}, {"N20", "Фискальная память"}, {"N21", "Дата и время"},
        {"N1", "Техническое обслуживание"}, {"N3", "Служебные счетчики"}, {"N41", "Тест денежного ящика"},
        {"N38", "Тест доступа к удаленным серверам"}, {"VelkorBXR30L1", "Инициализация Velkor BXR-30L (GPRS)"},
        {"WiFi1", "Параметры настройки WiFi"}, {"WiFiGPRS1", "Тест скорости Wi-Fi и GPRS"}}},
      {"N28", "Фискальные параметры",
       {{"N29", "Установить заводской номер"}, {"N30", "Чтение и программирование"},
        {"N19", "Параметры регистратора"}, {"N42", "Параметры связи с сервером эквайера"},
        {"N33", "Параметры сервера удаленного сервиса"}, {"N39", "Параметры сервера Ethernet продаж"},
        {"N37", "Параметры сервера хранения КЛЕФ"}, {"N34", "Параметры настройки ТЕРК"},
        {"N35", "Параметры настройки ДОЛМ"}, {"N23", "Позиция десятичной точки"}, {"N32", "Фискализация"},
        {"IDDEV1", "Установить и прочитать ID_DEV"}, {"N43", "Состояние модема"},
        {"N44", "Последний сеанс связи с эквайером"}}},
  };
  return tree;
}

// Walks the real menu bar and the table in step by index, so a missing, extra or swapped entry
// shows up as a mismatch of names.
TEST_F(MainWindowTest, MenuTreeHasItsCaptionsInOrderAndStartsDisabled) {
  CreateWindows();
  const QList<QAction*> top = Form1->MainMenu1->actions();
  // Five menus with items plus N5 give six actions. This has to be an ASSERT, since the loop below
  // indexes top by the table's position and would run past a shorter list.
  ASSERT_EQ(top.size(), static_cast<int>(MenuTree().size()) + 1);
  for (size_t m = 0; m < MenuTree().size(); ++m) {
    const Menu& menu = MenuTree()[m];
    SCOPED_TRACE(menu.name);
    QMenu* qmenu = top[static_cast<int>(m)]->menu();
    // QAction::menu() gives null for an action without a submenu, so the test must stop here
    // before it reads the menu's name.
    ASSERT_NE(qmenu, nullptr);
    EXPECT_EQ(qmenu->objectName(), QString::fromLatin1(menu.name));
    EXPECT_EQ(qmenu->title(), QString::fromUtf8(menu.caption));
    // The flag is read from the action in the bar, which is the menu's own entry. The items inside
    // keep flags of their own.
    EXPECT_FALSE(top[static_cast<int>(m)]->isEnabled());
    const QList<QAction*> items = qmenu->actions();
    // The sizes have to agree before items is indexed with the table's i.
    ASSERT_EQ(items.size(), static_cast<int>(menu.items.size()));
    for (size_t i = 0; i < menu.items.size(); ++i) {
      EXPECT_EQ(items[static_cast<int>(i)]->objectName(), QString::fromLatin1(menu.items[i].name));
      EXPECT_EQ(items[static_cast<int>(i)]->text(), QString::fromUtf8(menu.items[i].caption));
      // For an action this is its own property, so it is true even though the menu has never been
      // opened.
      EXPECT_TRUE(items[static_cast<int>(i)]->isVisible());
      EXPECT_TRUE(items[static_cast<int>(i)]->shortcut().isEmpty());
    }
  }
  EXPECT_EQ(top.last()->objectName(), QStringLiteral("N5"));
  EXPECT_EQ(top.last()->text(), QStringLiteral("О программе..."));
  EXPECT_TRUE(top.last()->isEnabled());
  // These three are off in their own right, apart from the disabled N17 menu that holds them, so
  // enabling N17 alone would not make them usable.
  for (QAction* item : {Form1->VelkorBXR30L1, Form1->WiFi1, Form1->WiFiGPRS1}) EXPECT_FALSE(item->isEnabled());
}

// Connected comes first and disconnected second on the same windows, which shows that the menus
// are switched on and also switched back off.
TEST_F(MainWindowTest, ConnectionStateSwitchesTheMenus) {
  CreateWindows();
  for (bool connected : {true, false}) {
    // The connection kind is the same in both passes, so a difference in the menus comes from the
    // connected flag alone.
    Form1->SetConnKind(1);
    Form1->SetIsConnected(connected);
    // The expectations are read after SetControls, which has to follow both setters to see their
    // values.
    Form1->SetControls();
    for (QMenu* menu : {Form1->N6, Form1->N4, Form1->N2, Form1->N17, Form1->N28}) EXPECT_EQ(menu->isEnabled(), connected);
    EXPECT_EQ(Form1->N24->isEnabled(), connected);
    EXPECT_TRUE(Form1->N5->isEnabled());
  }
  Form1->SetIsConnected(false);
}

TEST_F(MainWindowTest, AboutCommandTestAndDateItemsShowTheirWindows) {
  CreateWindows();
  Form1->N5->trigger();
  Form1->N31->trigger();
  // Two triggers must leave two records, in trigger order: index 0 belongs to N5 and index 1 to
  // N31.
  ASSERT_EQ(presenter_->shown.size(), 2u);
  EXPECT_EQ(presenter_->shown[0].caption, QStringLiteral("Form3"));
  // The item's caption travels on with the window: it is stored in CmdDescription, used as the
  // window's text and written to the status panel with padding and a colon.
  EXPECT_EQ(Form1->CmdDescription, QStringLiteral("Тест команд"));
  EXPECT_EQ(presenter_->shown[1].text, QStringLiteral("Тест команд"));
  EXPECT_EQ(Form14->StatusPanel0->text(), QStringLiteral("   Тест команд:  "));
  // Without this the record of N21 would be at index 2, not 0.
  presenter_->clear();
  Form1->N21->trigger();
  ASSERT_EQ(presenter_->shown.size(), 1u);
  EXPECT_EQ(presenter_->shown[0].caption, QStringLiteral("Form27"));
}

// Two local dialogs with different object names are passed in, so the presenter's record tells
// which one was chosen. In that record caption is the object name and text is the window title.
TEST_F(MainWindowTest, ModemStateWindowByModelAndItsCaption) {
  CreateWindows();
  QDialog family;
  QDialog other;
  family.setObjectName(QStringLiteral("family"));
  other.setObjectName(QStringLiteral("other"));
  const QString start = QString::fromUtf8(app::kModemStateCaption);
  family.setWindowTitle(start);
  other.setWindowTitle(QStringLiteral("other caption"));
  struct Case {
    const char* model;
    bool family;
  };
  // BXR-30 followed by L or M is outside the family, but 5602 in the name brings it in: "BXR-30M"
  // gives other, "5602 BXR-30L" gives family.
  const Case cases[] = {{"Velkor BXR-30", true}, {"Velkor BXR-30L", false}, {"BXR-30M", false},
                        {"5602 BXR-30L", true},  {"Velkor KT-V57", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    // Twice in a row: the model is appended once each time.
    for (int round = 0; round < 2; ++round) {
      presenter_->clear();
      app::ShowModemStateWindow(QString::fromLatin1(c.model), &family, &other);
      ASSERT_EQ(presenter_->shown.size(), 1u);
      EXPECT_EQ(presenter_->shown[0].caption, QLatin1String(c.family ? "family" : "other"));
      // For "Velkor BXR-30" the title while shown is the starting caption followed directly by
      // "Velkor BXR-30". The other window's title is left as it was.
      EXPECT_EQ(presenter_->shown[0].text, c.family ? start + QLatin1String(c.model) : QStringLiteral("other caption"));
      // The title is back to its start after the call. If the model stayed in it, the second round
      // would show the model twice.
      EXPECT_EQ(family.windowTitle(), start);
    }
  }
}

TEST_F(MainWindowTest, AllTopLevelMenusFitTheBarAndMenuHoverKeepsTheStatusText) {
  CreateWindows();
  // Widget visibility and the geometry of the bar mean something only once the window is shown and
  // laid out.
  ShowAndActivate();
  QMenuBar* bar = Form1->menuBar();
  // The bar's overflow button stays hidden: every top-level menu has its place.
  const auto* overflow = bar->findChild<QWidget*>(QStringLiteral("qt_menubar_ext_button"));
  EXPECT_TRUE(overflow == nullptr || !overflow->isVisible());
  for (QAction* menu : bar->actions()) {
    const QRect place = bar->actionGeometry(menu);
    // The whole rectangle must lie inside the bar, so an entry cut off at the edge fails too, and
    // its caption is printed.
    EXPECT_TRUE(bar->rect().contains(place)) << menu->text().toStdString();
  }
  testsupport::SaveScreenshot(Form1, QStringLiteral("Form1"));
  // A menu item's hover text (empty here) does not wipe the status bar's text.
  Form1->SetStatusText(QStringLiteral("   Модель:X,    Версия:5.03,     QZ1."));
  Form1->N11->hover();
  QStatusTipEvent tip{QString()};
  // sendEvent delivers the event before it returns, so the status text can be read straight away
  // without running an event loop.
  QCoreApplication::sendEvent(Form1, &tip);
  EXPECT_EQ(Form1->StatusText(), QStringLiteral("   Модель:X,    Версия:5.03,     QZ1."));
  EXPECT_TRUE(Form1->StatusPanel0->isVisible());
}

}  // namespace
}  // namespace apptest

// The service-counters window against the simulator: the list, the enabling rules, read
// and set, and the storage-mode counter that ends the serial connection.
#include "support/window_fixture.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "sim/commands.h"
#include "status/service_counters_window.h"

namespace windowtest {
namespace {

// Reads and sets the register's numbered service counters through the window's editable list. The
// list text selects the counter number and decides which of the two buttons may be used; a click
// then sends the request, and the edit or a message shows the outcome. Tests prepare counters or
// answers in the simulator, pick an item, click, and compare both sides. Picking has to come
// before typing a value, because it overwrites the edit.
class ServiceCountersWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form39, std::move(action)); }
  // Picks an item as the engineer does (the box's change handler runs).
  static void Pick(int item) { Form39->ComboBox1->setCurrentIndex(item); }
  // Takes the counter number, not the list position. The two can differ: the last item, 33, stands
  // for counter 71.
  void SetCounter(size_t counter, int64_t value) {
    auto lock = reg_.Lock();
    reg_.State().service.serviceCounters[counter] = value;
  }
  int64_t Counter(size_t counter) {
    auto lock = reg_.Lock();
    return reg_.State().service.serviceCounters[counter];
  }
};

TEST_F(ServiceCountersWindowTest, TheListAndActivation) {
  QComboBox* box = Form39->ComboBox1;
  EXPECT_EQ(Form39->windowTitle(), QStringLiteral("Служебные счетчики"));
  ASSERT_EQ(box->count(), 34);
  EXPECT_TRUE(box->isEditable());
  EXPECT_EQ(box->itemText(0), QStringLiteral("Напряжение аккумулятора"));
  EXPECT_EQ(box->itemText(2), QStringLiteral("Время засыпания аппарата при бездействии аппарата "));
  EXPECT_EQ(box->itemText(18), QStringLiteral("Печатаь (1) в чеках продажи и возврата налоговые ставки с оборотом 0"));
  EXPECT_EQ(box->itemText(22), QStringLiteral("Индикация сообщений об ошибках для KT-4870T. 0 (по умолчанию)  - отключена, "
                                              "1 - включена."));
  EXPECT_EQ(box->itemText(27), QStringLiteral("Печать налога на акциз "));
  EXPECT_EQ(box->itemText(33), QStringLiteral("1 - включен автоматический перевод часов на летнее время и обратно, 0 - "
                                              "выключен."));
  EXPECT_EQ(Form39->Edit3->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form39->Edit3->echoMode(), QLineEdit::Password);
  // The first showing ends with item 4 and a typed 9, so the second proves that opening the window
  // resets both.
  for (int showing = 0; showing < 2; ++showing) {
    WithWindow([&] {
      EXPECT_EQ(box->currentIndex(), 0);
      EXPECT_TRUE(Form39->Button2->isEnabled());
      EXPECT_FALSE(Form39->Button4->isEnabled());
      EXPECT_TRUE(Form39->Edit1->text().isEmpty());
      if (showing == 0) SaveScreenshot(Form39, QStringLiteral("Form39"));
      Pick(4);
      Form39->Edit1->setText(QStringLiteral("9"));
    });
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(ServiceCountersWindowTest, PickingAnItemSetsTheValueAndTheButtons) {
  // Item 0 can be read but not set, items 3 to 5 can be set but not read, and the others here
  // allow both. Items 1 and 2 start with the value 0. Item 0 is not the first case because the
  // window opens on it, and QComboBox reports no change when the current item is picked again.
  const struct {
    int item;
    bool read;
    bool set;
    const char* value;
  } cases[] = {
      {1, true, true, "0"},  {2, true, true, "0"},   {3, false, true, ""}, {4, false, true, ""},
      {5, false, true, ""},  {0, true, false, ""},   {6, true, true, ""},  {33, true, true, ""},
  };
  WithWindow([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.item);
      // A leftover value that every pick must replace, either with 0 or with nothing.
      Form39->Edit1->setText(QStringLiteral("55"));
      Pick(c.item);
      EXPECT_EQ(Form39->Button2->isEnabled(), c.read);
      EXPECT_EQ(Form39->Button4->isEnabled(), c.set);
      EXPECT_EQ(Form39->Edit1->text(), QString::fromLatin1(c.value));
    }
  });
}

TEST_F(ServiceCountersWindowTest, TheCounterNumberIsTheExactTextMatchLastItemSends71) {
  SetCounter(71, 1);
  SetCounter(5, 4);
  WithWindow([&] {
    // The last item sends 71 rather than its own position, and the 1 stored above comes back.
    Pick(33);
    Form39->Button2->click();
    EXPECT_EQ(Form39->Edit1->text(), QStringLiteral("1"));
    Pick(3);  // reading is off for it: the typed text below picks the item anew
    QLineEdit* typed = Form39->ComboBox1->lineEdit();
    // Text typed in full counts as picking the item, so the buttons follow the rule for item 5 and
    // reading is off.
    typed->setText(QStringLiteral("Подкладной бланк"));  // item 5 typed in full
    EXPECT_EQ(Form39->ItemIndex(), 5);
    EXPECT_FALSE(Form39->Button2->isEnabled());
    // The beginning of an item is not enough. Without a match the index is -1, and both buttons
    // become available.
    typed->setText(QStringLiteral("Подкладной"));  // matches no item
    EXPECT_EQ(Form39->ItemIndex(), -1);
    EXPECT_TRUE(Form39->Button2->isEnabled());
    EXPECT_TRUE(Form39->Button4->isEnabled());
    // The unmatched index is sent as it is, and the register refuses it.
    Form39->Button2->click();
    Form39->Edit1->setText(QStringLiteral("-12"));
    Form39->Button4->click();
    // Leaving the box enables the buttons by the item, leaving the value alone.
    Form39->Button2->setEnabled(false);
    // The event is sent straight to the line edit, so the test does not depend on which window
    // really has the focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(typed, &out);
    EXPECT_TRUE(Form39->Button2->isEnabled());
  });
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].cmd, 0x89);
  EXPECT_EQ(sent[0].data, "135790;71;");
  EXPECT_EQ(sent[1].data, "135790;-1;");
  EXPECT_EQ(sent[2].cmd, 0x88);
  EXPECT_EQ(sent[2].data, "135790;-1;-12;");
  // Field 2 is the counter number, which was -1 in this read. The set that follows adds its own
  // message, so the text is searched for in the whole list.
  EXPECT_TRUE(presenter_.messages().contains(QStringLiteral("Чтение служебных счетчиков:\n  Значение поля номер 2 выходит "
                                                            "за допустимый диапазон!")));
}

TEST_F(ServiceCountersWindowTest, ReadShowsTheValueByItsItem) {
  // Item 0 gets a percent sign even when no field arrives. Item 1 adds a name to known modes, 2
  // becoming 2. USB, and shows an unknown 7 as it is. Item 2 takes the first of several fields,
  // while item 6 shows nothing when there are two.
  const struct {
    const char* name;
    int item;
    const char* data;
    const char* shown;
  } cases[] = {
      {"battery", 0, "95;", "95%"},
      {"battery without fields", 0, "", "%"},
      {"link mode 2", 1, "2;", "2. USB"},
      {"link mode 0", 1, "0;", "0. Auto"},
      {"link mode 7", 1, "7;", "7"},
      {"two fields", 6, "1;2;", ""},
      {"sleep with two fields", 2, "30;2;", "30"},
      {"sleep without fields", 2, "", ""},
  };
  WithWindow([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      // The answer is replaced in each round and holds for whichever counter number is asked for.
      Answer(0x89, "0000", c.data);
      Pick(c.item);
      Form39->Button2->click();
      EXPECT_EQ(Form39->Edit1->text(), QString::fromUtf8(c.shown));
      EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
    }
  });
}

TEST_F(ServiceCountersWindowTest, SetSendsTheValueAndFailuresKeepTheWindow) {
  WithWindow([&] {
    // An item that allows both reading and setting, and whose position equals its counter number.
    Pick(13);
    Form39->Edit1->clear();
    Form39->Button4->click();  // empty: 0
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
    // Text that is not a number is refused with a message naming the value field.
    Form39->Edit1->setText(QStringLiteral("12x"));
    Form39->Button4->click();
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Значение")));
    Form39->Edit1->setText(QStringLiteral("7"));
    Silence();
    Form39->Button2->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Чтение служебных счетчиков:\n  Таймаут устройства! Ошибка!"));
    // A failed read leaves the typed value in place.
    EXPECT_EQ(Form39->Edit1->text(), QStringLiteral("7"));
    // The silence has to end here, or the next request would time out instead of getting its
    // refusal.
    reg_.ClearFaults();
    Answer(0x88, "0102");
    Form39->Button4->click();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Установка служебных счетчиков:\n  ")));
    EXPECT_TRUE(Form39->isVisible());
  });
  EXPECT_EQ(Requests().front().data, "135790;13;0;");
  // The 0 from the first click was stored, and the 7 the register refused later did not replace
  // it.
  EXPECT_EQ(Counter(13), 0);
}

TEST_F(ServiceCountersWindowTest, StorageModeClosesTheSerialPortAndDisconnects) {
  // Brings the buttons in line with the open connection, so that their being disabled later is a
  // real change.
  Form1->SetControls();
  ASSERT_TRUE(Form1->N17->isEnabled());
  // Visibility is noted inside the action, right after the click, because the window is gone in
  // any case once WithWindow returns.
  bool stillShown = true;
  WithWindow([&] {
    Pick(3);
    Form39->Edit1->setText(QStringLiteral("1"));
    Form39->Button4->click();
    stillShown = Form39->isVisible();
  });
  EXPECT_FALSE(stillShown);
  EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
  EXPECT_EQ(Counter(3), 1);
  // Success on counter 3 over the serial link ends the session: the flag is dropped, the controls
  // are disabled and the button offers to connect again.
  EXPECT_FALSE(Form1->IsConnected());
  EXPECT_FALSE(Form1->N17->isEnabled());
  EXPECT_FALSE(Form1->Button2->isEnabled());
  EXPECT_EQ(Form1->Button3->text(), QStringLiteral("Подключить"));
  EXPECT_EQ(qzlink::ClosePort(), 0);  // the port is already closed

  // Over another connection nothing closes and the window stays.
  Form1->SetConnKind(2);
  // The first half ended the connection, so the flag is set by hand and SetControls is run again
  // to match it.
  Form1->SetIsConnected(true);
  Form1->SetControls();
  WithWindow([&] {
    Pick(3);
    Form39->Button4->click();
    stillShown = Form39->isVisible();
  });
  EXPECT_TRUE(stillShown);
  EXPECT_TRUE(Form1->IsConnected());
  // Takes back the connected flag that was set by hand above.
  Form1->SetIsConnected(false);
}

TEST_F(ServiceCountersWindowTest, TheMenuItemShowsTheWindow) {
  Form1->N3->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form39")});
}

}  // namespace
}  // namespace windowtest

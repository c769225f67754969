// The serial-number window and the ID_DEV window against the simulator: the clock step
// with its restart, the serial number's length rule, writing the ID_DEV and reading it
// from either source.
#include "support/window_fixture.h"

#include <QDateTime>
#include <QStyle>

#include "settings/date_time_text.h"
#include "settings/id_dev_window.h"
#include "settings/serial_number_window.h"
#include "ui/radio_group.h"

namespace windowtest {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

class SerialNumberWindowTest : public WindowTest {
 protected:
  // Reduces the request log to its command bytes, in order. A test can then look at the last
  // command without fixing how many requests came before it.
  std::vector<uint8_t> Commands() const {
    std::vector<uint8_t> out;
    for (const sim::Request& r : Requests()) out.push_back(r.cmd);
    return out;
  }
};

TEST_F(SerialNumberWindowTest, ControlsAndTheClockAtEveryActivation) {
  EXPECT_EQ(Form15->windowTitle(), U("Установить заводской номер"));
  EXPECT_EQ(Form15->Label1->text(), U("Дата (DDMMYY): "));
  EXPECT_EQ(Form15->Label2->text(), U("Время (HHMM):"));
  EXPECT_EQ(Form15->Label4->text(), U("Заводской номер:"));
  EXPECT_EQ(Form15->Label3->text(), U("Пароль:"));
  EXPECT_EQ(Form15->Label6->text(), U("Подождите пока ККМ перезагрузиться, затем продолжайте"));
  EXPECT_EQ(Form15->Button3->text(), U("Установить дату и время"));
  EXPECT_EQ(Form15->Button2->text(), U("Установить"));
  EXPECT_EQ(Form15->Button1->text(), U("Закрыть"));
  EXPECT_EQ(Form15->StatusBar1->currentMessage(), U("Установка текущего времени и заводского номера"));
  EXPECT_EQ(Form15->Edit4->maxLength(), 11);
  EXPECT_EQ(Form15->Edit3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form15->Edit3->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form15->Edit3), '*');
  EXPECT_EQ(Form15->Edit3->text(), QString::fromLatin1(kPassword));
  // The window is shown twice, and each showing ends by overwriting the date. Without that, text
  // left from the first showing could pass for a fresh clock reading in the second.
  for (int showing = 0; showing < 2; ++showing) {
    const QDateTime before = QDateTime::currentDateTime();
    // The clock is read before the window opens and again while it is open, and a match with
    // either passes. If the minute turns from 0904 to 0905 in between, both texts are accepted.
    ShowModal(Form15, [&] {
      const QDateTime after = QDateTime::currentDateTime();
      const QString date = Form15->Edit1->text();
      const QString time = Form15->Edit2->text();
      EXPECT_TRUE(date == settings::DateToDdMmYy(before.date()) || date == settings::DateToDdMmYy(after.date()));
      EXPECT_TRUE(time == settings::TimeToHhMm(before.time()) || time == settings::TimeToHhMm(after.time()));
      EXPECT_FALSE(Form15->Label6->isVisible());
      Form15->Edit1->setText(QStringLiteral("010101"));
    });
  }
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SerialNumberWindowTest, SettingTheClockRestartsTheRegisterAndShowsTheRedNote) {
  ShowModal(Form15, [] {
    Form15->Edit1->setText(QStringLiteral("030224"));
    Form15->Edit2->setText(QStringLiteral("0905"));
    Form15->Button3->click();
    // Checked inside the callback, while the window is open, because Qt reports a child of a
    // hidden window as not visible.
    EXPECT_TRUE(Form15->Label6->isVisible());
    // Typed for the screenshot only. Button2 is not pressed, so the log must hold just the clock
    // step and the restart.
    Form15->Edit4->setText(QStringLiteral("QZ1234567"));
    SaveScreenshot(Form15, QStringLiteral("Form15"));
  });
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].cmd, 0x20);
  EXPECT_EQ(sent[0].data, "135790;030224;0905;");
  EXPECT_EQ(sent[1].cmd, 0xF3);
  EXPECT_EQ(sent[1].data, "135790;");
  EXPECT_TRUE(presenter_.messages().isEmpty());
  EXPECT_EQ(Form15->Label6->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(SerialNumberWindowTest, AFailedClockStepDoesNotRestart) {
  const struct {
    const char* name;
    bool silent;
    const char* message;
  } cases[] = {{"refused", false, "Ошибка установки времени!"}, {"silent", true, "Таймаут устройства! Ошибка!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages, faults and requests outlive a pass of the loop, so each case starts by dropping
    // those of the case before.
    presenter_.clear();
    reg_.ClearFaults();
    reg_.ClearRequests();
    if (c.silent) Silence();
    else Answer(0x20, "0107");
    ShowModal(Form15, [] {
      Form15->Button3->click();
      EXPECT_FALSE(Form15->Label6->isVisible());
    });
    EXPECT_EQ(presenter_.messages(), QStringList{U(c.message)});
    // The clock step must still be the last command, which shows that the restart, F3h, did not
    // follow it.
    EXPECT_EQ(Commands().back(), 0x20);
  }
}

TEST_F(SerialNumberWindowTest, ABadTypedDateOrTimeSendsNothing) {
  // Each row spoils one field and leaves the other valid: day 32, a four-digit date, then hour 24
  // with minute 60. The field name in the message thus tells which text was refused.
  const struct {
    const char* date;
    const char* time;
    const char* field;
  } cases[] = {{"320124", "0905", "Дата (DDMMYY)"}, {"3224", "0905", "Дата (DDMMYY)"}, {"030224", "2460", "Время (HHMM)"}};
  for (const auto& c : cases) {
    presenter_.clear();
    ShowModal(Form15, [&] {
      Form15->Edit1->setText(QString::fromLatin1(c.date));
      Form15->Edit2->setText(QString::fromLatin1(c.time));
      Form15->Button3->click();
    });
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().contains(U(c.field)));
  }
  // The log is not cleared between cases, so one check at the end covers all three.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SerialNumberWindowTest, SerialNumberNeedsSevenCharactersAndHidesTheNote) {
  // The rows sit on the limits: none and six characters are refused, seven and eleven are
  // accepted, eleven being the most that Edit4 lets a user type.
  const struct {
    const char* serial;
    const char* code;  // the register's answer; nullptr: silent
    const char* message;
    bool sent;
  } cases[] = {
      {"QZ1234", "0000", "Неверное количество символов в номере! \n Заводской номер не установлен!", false},
      {"", "0000", "Неверное количество символов в номере! \n Заводской номер не установлен!", false},
      {"QZ12345", "0000", "Успешно. Заводской номер установлен!", true},
      {"QZ123456789", "0000", "Успешно. Заводской номер установлен!", true},
      {"QZ1234567", "0107", "Заводской номер не установлен!", true},
      {"QZ1234567", nullptr, "Таймаут устройства! Ошибка!", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    presenter_.clear();
    reg_.ClearRequests();
    reg_.ClearFaults();
    // The short numbers get an accepting answer prepared too, so their message can come only from
    // the window's own length check.
    if (c.code) Answer(0x41, c.code);
    else Silence();
    ShowModal(Form15, [&] {
      // The note is put up by hand, as a clock step would leave it, to prove that pressing Button2
      // hides it even when the number is too short to send.
      Form15->Label6->show();
      Form15->Edit4->setText(QString::fromLatin1(c.serial));
      Form15->Button2->click();
      EXPECT_FALSE(Form15->Label6->isVisible());
    });
    EXPECT_EQ(presenter_.messages(), QStringList{U(c.message)});
    if (c.sent) {
      ASSERT_FALSE(Requests().empty());
      EXPECT_EQ(Requests()[0].cmd, 0x41);
      EXPECT_EQ(Requests()[0].data, std::string("135790;") + c.serial + ";");
    } else {
      EXPECT_TRUE(Requests().empty());
    }
  }
}

// No answer is prepared here, so the simulator handles the command itself and the number can be
// checked where it is stored.
TEST_F(SerialNumberWindowTest, TheSimulatorKeepsTheSerialNumber) {
  ShowModal(Form15, [] {
    Form15->Edit4->setText(QStringLiteral("QZ7654321"));
    Form15->Button2->click();
  });
  auto lock = reg_.Lock();
  EXPECT_EQ(reg_.State().info.serialNumber, "QZ7654321");
}

using IdDevWindowTest = WindowTest;

TEST_F(IdDevWindowTest, Controls) {
  EXPECT_EQ(Form50->windowTitle(), U("Установить и прочитать ID_DEV"));
  EXPECT_TRUE(Form50->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form50->Label1->text(), U("Значение ID_DEV:"));
  EXPECT_EQ(Form50->Label3->text(), U("Значение ID_DEV (Hex):"));
  EXPECT_EQ(Form50->Label2->text(), U("Пароль:"));
  EXPECT_EQ(Form50->RadioGroup1->title(), U("Чтение IDDEV из"));
  const QList<QRadioButton*> items = ui::RadioItems(Form50->RadioGroup1);
  ASSERT_EQ(items.size(), 2);
  EXPECT_EQ(items[0]->text(), U("Из фискальной памяти"));
  EXPECT_EQ(items[1]->text(), U("Из карточки"));
  EXPECT_EQ(ui::ItemIndex(Form50->RadioGroup1), 0);
  EXPECT_EQ(Form50->Button1->text(), U("Прочитать ID_DEV"));
  EXPECT_EQ(Form50->Button2->text(), U("Установить ID_DEV"));
  EXPECT_EQ(Form50->Button3->text(), U("Закрыть"));
  EXPECT_EQ(Form50->Edit6->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form50->Edit6->text(), QString::fromLatin1(kPassword));
}

TEST_F(IdDevWindowTest, ReadsFromTheChosenSourceAfterAPause) {
  {
    // Held for this block only, so the lock is free again before a window makes the simulator
    // answer from that state.
    auto lock = reg_.Lock();
    reg_.State().info.idDev = "123456789";
    reg_.State().settings.fiscal.cardIdDev = "000000255";
  }
  // The hex text is the value in eight upper-case digits: 000000255 is 255, or FF, padded to
  // 000000FF. The decimal text keeps its leading zeros.
  const struct {
    int item;
    uint8_t cmd;
    const char* value;
    const char* hex;
  } cases[] = {{0, 0x4C, "123456789", "075BCD15"}, {1, 0x4D, "000000255", "000000FF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    presenter_.clear();
    reg_.ClearRequests();
    // Resetting the clock ties the 500 ms checked below to this one read.
    clock_.reset();
    ShowModal(Form50, [&] {
      ui::SetItemIndex(Form50->RadioGroup1, c.item);
      Form50->Button1->click();
      EXPECT_EQ(Form50->Edit1->text(), QString::fromLatin1(c.value));
      EXPECT_EQ(Form50->Label3->text(), U("Значение ID_DEV (Hex): ") + QString::fromLatin1(c.hex));
      if (c.item == 0) SaveScreenshot(Form50, QStringLiteral("Form50"));
    });
    EXPECT_EQ(presenter_.messages(), QStringList{U("Успешно!")});
    ASSERT_EQ(Requests().size(), 1u);
    EXPECT_EQ(Requests()[0].cmd, c.cmd);
    EXPECT_EQ(Requests()[0].data, "135790;");
    EXPECT_EQ(clock_.pausedMs(), 500);
  }
}

TEST_F(IdDevWindowTest, AFailedReadLeavesTheFieldsEmptied) {
  // The last two rows succeed as commands but carry values the window cannot use: 12AB is not
  // decimal, and 4294967296 is 2 to the power 32, one more than 32 bits can hold.
  const struct {
    const char* name;
    const char* code;  // nullptr: silent
    const char* data;
    const char* message;
  } cases[] = {
      {"silent", nullptr, "", "Ошибка выполнения команды. Таймаут"},
      {"refused", "0107", "", "Чтение ID_DEV, код ошибки:\n  0107"},
      {"not a number", "0000", "12AB;", "Чтение ID_DEV: значение \"12AB\" не является 32-разрядным целым числом!"},
      {"too big", "0000", "4294967296;", "Чтение ID_DEV: значение \"4294967296\" не является 32-разрядным целым числом!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    reg_.ClearFaults();
    if (c.code) Answer(0x4C, c.code, c.data);
    else Silence();
    ShowModal(Form50, [] {
      ui::SetItemIndex(Form50->RadioGroup1, 0);
      // Stale text goes into both places first, so that finding it gone proves the read removed
      // it.
      Form50->Edit1->setText(QStringLiteral("old"));
      Form50->Label3->setText(QStringLiteral("old"));
      Form50->Button1->click();
      EXPECT_EQ(Form50->Label3->text(), U("Значение ID_DEV (Hex): "));
    });
    EXPECT_EQ(presenter_.messages(), QStringList{U(c.message)});
    // Edit1 is checked only after silence or a code other than 0000. When a bad value arrives with
    // 0000, its content is left open.
    if (!c.code || QString::fromLatin1(c.code) != QStringLiteral("0000")) {
      EXPECT_TRUE(Form50->Edit1->text().isEmpty());
    }
  }
}

// Three attempts in a row: an empty field is stopped in the window, 987654321 is stored, and 12AB
// is sent unchecked and refused by the register.
TEST_F(IdDevWindowTest, WritingSendsTheTypedTextAsItIs) {
  ShowModal(Form50, [] {
    Form50->Edit1->clear();
    Form50->Button2->click();
  });
  EXPECT_EQ(presenter_.messages(), QStringList{U("Не введён ID_DEV. Ошибка!")});
  EXPECT_TRUE(Requests().empty());

  presenter_.clear();
  ShowModal(Form50, [] {
    Form50->Edit1->setText(QStringLiteral("987654321"));
    Form50->Button2->click();
  });
  EXPECT_EQ(presenter_.messages(), QStringList{U("Успешно!")});
  {
    auto lock = reg_.Lock();
    EXPECT_EQ(reg_.State().info.idDev, "987654321");
  }

  presenter_.clear();
  ShowModal(Form50, [] {
    Form50->Edit1->setText(QStringLiteral("12AB"));
    Form50->Button2->click();
  });
  // Field 2 is the ID_DEV, since the password in front of it is field 1.
  EXPECT_EQ(presenter_.messages(),
            QStringList{U("Проверка состояния регистратора:\n  Неправильный формат поля номер 2!")});
  // Clearing the presenter leaves the request log alone, so both writes are found here, and the
  // attempt with the empty field adds nothing to them.
  const std::vector<sim::Request> sent = Requests();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].cmd, 0x4B);
  EXPECT_EQ(sent[0].data, "135790;987654321;");
  EXPECT_EQ(sent[1].data, "135790;12AB;");
}

}  // namespace
}  // namespace windowtest

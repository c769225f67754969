// The status-bytes windows: bits of the last reply in both layouts, the receipt state,
// the model captions, and the refresh with the diagnostic command.
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <tuple>
#include <ostream>

#include "link/wrappers.h"
#include "status/status_bytes.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"

namespace windowtest {
namespace {

// The check boxes of each status byte, bit 01h first.
constexpr int kBoxOfBit[6][8] = {
    {1, 2, 3, 4, 5, 6, 7, 8},         {17, 18, 19, 20, 21, 22, 23, 24}, {33, 34, 35, 36, 37, 38, 39, 40},
    {9, 10, 11, 12, 13, 14, 15, 16},  {25, 26, 27, 28, 29, 30, 31, 32}, {41, 42, 43, 44, 45, 46, 47, 48},
};

// Looks the box up by object name, so the same call serves both window types. Gives null when the
// window has no child of that name.
QCheckBox* Box(QWidget* form, int number) {
  return form->findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(number));
}

// The window a layout flag selects.
ui::Form* Window(bool small) { return small ? static_cast<ui::Form*>(Form60) : static_cast<ui::Form*>(Form5); }

QString ReceiptText(QWidget* form) { return form->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->currentText(); }

// Every box shows its bit; the boxes of 80h are always checked.
void ExpectBits(QWidget* form, const std::array<uint8_t, 6>& bytes) {
  // Row is the byte index and column the bit number, so byte 3 bit 1 reads kBoxOfBit[3][1], which
  // is CheckBox10. The table is needed because box numbers don't follow byte order: bytes 0, 1, 2
  // start at 1, 17, 33 and bytes 3, 4, 5 at 9, 25, 41.
  for (int byte = 0; byte < 6; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      QCheckBox* box = Box(form, kBoxOfBit[byte][bit]);
      // A fatal failure in a helper leaves only the helper, so the calling test goes on after a
      // missing box.
      ASSERT_NE(box, nullptr);
      // Bit 7 is expected checked whatever the byte holds. For 0x25 the boxes of bits 0, 2 and 5
      // are expected checked, plus the one of bit 7.
      const bool expected = bit == 7 || (bytes[byte] & (1 << bit)) != 0;
      EXPECT_EQ(box->isChecked(), expected) << "byte " << byte << " bit " << bit;
    }
  }
}

// Shared base of the suites below. They put a chosen status into LastReply, then show a window and
// read its widgets while it is open.
class StatusBytesTest : public WindowTest {
 protected:
  // A command sent by some window: its reply becomes LastReply.
  void SendSomeCommand(const std::array<uint8_t, 6>& status) {
    // The status has to be set before the command, because the window reads the bytes from the
    // reply and not from the register.
    SetRegisterStatus(status);
    Form2->LastReply = qzlink::GetDateTime(kPassword, nullptr);
    ASSERT_NE(Form2->LastReply, nullptr);
  }
};

// One set of six status bytes, byte 0 first, with the list text it must produce.
struct BytesCase {
  const char* name;
  std::array<uint8_t, 6> bytes;
  const char* receipt;  // the receipt state the list shows
};

// Found by GoogleTest through argument lookup, so a failing case is reported by its name and not
// as a dump of raw bytes.
void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

// The expected receipt text follows the low four bits of byte 2 alone: 0x25 gives 5, 0x17 gives 7
// and 0x7F gives 15. The higher bits of that byte have their own boxes.
const BytesCase kBytesCases[] = {
    {"AllClear", {0, 0, 0, 0, 0, 0}, "0. Документ закрыт"},
    {"TextDocumentOpen", {0, 0, 0x25, 0, 0, 0}, "5. Произвольный текстовый документ открыт"},
    {"EveryBit", {0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, "15."},
    {"ServiceModeCoverOpenShiftOpen", {0x01, 0x10, 0x17, 0x40, 0x03, 0x10}, "7. Открыт чек  внесения/изъятия"},
    {"StateTen", {0x2A, 0x55, 0x0A, 0x2A, 0x55, 0x2A}, "10."},
    {"VoidMode", {0x40, 0x20, 0x09, 0x01, 0x20, 0x44}, "9. Режим АННУЛИРОВАНИЕ"},
};

// The parameter pairs a byte set with a layout flag, where true selects the tabbed Form60 and
// false the wide Form5.
class StatusBytesLayoutTest : public StatusBytesTest,
                              public ::testing::WithParamInterface<std::tuple<BytesCase, bool>> {};

// The checks are handed to OnModal before ShowStatusBytesForm is called, since they have to run
// while the window is open. What follows the call looks at the result after closing.
TEST_P(StatusBytesLayoutTest, ShowsEachBitOfTheLastReplyInTheChosenLayout) {
  const auto& [c, small] = GetParam();
  SendSomeCommand(c.bytes);
  Form2->UseSmallStatusForm = small;
  // Counted after SendSomeCommand, so its own request is already included and the later comparison
  // sees just what showing the window adds.
  const size_t sent = Requests().size();
  ui::Form* window = Window(small);
  OnModal(window, [&] {
    ExpectBits(window, c.bytes);
    EXPECT_EQ(ReceiptText(window), QString::fromUtf8(c.receipt));
    // Limited to one byte set, which gives one picture for each layout.
    if (std::string(c.name) == "TextDocumentOpen") SaveScreenshot(window, small ? "Form60" : "Form5");
    window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_FALSE(window->isVisible());
  });
  status::ShowStatusBytesForm();
  // The list must hold exactly one name, so this also fails if the other layout opens as well.
  EXPECT_EQ(ModalsShown(), std::vector<QString>{small ? QStringLiteral("Form60") : QStringLiteral("Form5")});
  EXPECT_EQ(Requests().size(), sent);  // showing sends nothing
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

// Combine crosses the six byte sets with both flags, which makes twelve tests.
INSTANTIATE_TEST_SUITE_P(Bytes, StatusBytesLayoutTest, ::testing::Combine(::testing::ValuesIn(kBytesCases), ::testing::Bool()),
                         [](const auto& info) {
                           // Builds names such as "AllClear_Tabs". GoogleTest needs them unique
                           // and made of letters, digits and underscores, so the layout has to be
                           // part of the name.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_Tabs" : "_Wide");
                         });

// Walks through all sixteen values of the four state bits, including 10 to 15, whose items hold
// just a number. UseSmallStatusForm isn't set here, so the test relies on the fixture leaving it
// at the wide layout.
TEST_F(StatusBytesTest, EveryReceiptStateHasItsItem) {
  const char* const items[16] = {"0. Документ закрыт",
                                 "1. Отпечатан заголовок чека",
                                 "2. Выполнена операция продажи",
                                 "3. Состояние оплаты",
                                 "4. Завершение",
                                 "5. Произвольный текстовый документ открыт",
                                 "6. Произведена скидка/надбавка на сумму",
                                 "7. Открыт чек  внесения/изъятия",
                                 "8. Резерв",
                                 "9. Режим АННУЛИРОВАНИЕ",
                                 "10.", "11.", "12.", "13.", "14.", "15."};
  for (int state = 0; state < 16; ++state) {
    // Bit 10h is set on purpose, to show that it doesn't leak into the state: state 5 is sent as
    // 0x15 and must still select item 5.
    SendSomeCommand({0, 0, static_cast<uint8_t>(0x10 | state), 0, 0, 0});
    OnModal(Form5, [&] { EXPECT_EQ(ReceiptText(Form5), QString::fromUtf8(items[state])) << state; });
    status::ShowStatusBytesForm();
  }
}

// Neither window is shown here, so these are the captions the windows are built with, before
// activation adapts some of them to the model.
TEST_F(StatusBytesTest, BothLayoutsCarryTheSameCaptionsAndReadOnlyGroups) {
  // Keyed by box number; the figure in parentheses is the bit's hex mask. Boxes 38, 41 and 42
  // appear with their default texts, which the model tests below see replaced. Box 14 is left out
  // and only checked for having some text.
  const std::map<int, const char*> captions = {
      {1, "(1) Регистратор находится в сервисном режиме"}, {2, "(2) Буфер документа близок к концу"},
      {3, "(4) Дата/ время не установлены после обнуления ОЗУ"}, {4, "(8) Дисплей не подключен"},
      {5, "(10) Механизм печатающего устройства неисправен"},
      {6, "(20) Для новых настроек необходимо перегрузить ЭККР"}, {7, "(40) Другие ошибки оборудования"},
      {17, "(1) Заканчивается чековая лента (для  Velkor KT-V380)"},
      {18, "(2) Заканчивается контрольная лента (для  Velkor KT-V380)"},
      {19, "(4) Закончилась чековая лента"}, {20, "(8) Закончилась контрольная лента"},
      {21, "(10) Открыта крышка принтера"}, {22, "(20) Осуществляется ручная протяжка бумаги"},
      {23, "(40) Буфер принтера не пуст (есть еще не распечатанные данные)"},
      {33, "(1) Состояние чека"}, {34, "(2) Состояние чека"}, {35, "(4) Состояние чека"},
      {36, "(8) Текущее состояние чека"}, {37, "(10) Открыт чек возврата"}, {38, "(20) Резерв"},
      {39, "(40) Резерв"}, {9, "(1) SIMError"}, {10, "(2) Memory Card Error"},
      {11, "(4) Автономный режим работы"}, {12, "(8) Memory Card Error (hardware)"}, {13, "(10) Резерв"},
      {15, "(40) Связь с WiFi модулем"}, {25, "(1) Заводской номер запрограммирован"},
      {26, "(2) Регистратор фискализирован"}, {27, "(4) В ФП места менее чем на 30 отчетов"},
      {28, "(8) Фискальная память переполнена"}, {29, "(10) ID_DEV установлен"},
      {30, "(20) Регистратор персонализирован"}, {31, "(40) Возникла ошибка фискальной памяти (CRC)"},
      {41, "(1) Денежный ящик закрыт"}, {42, "(2) Резерв"}, {43, "(4) Низкий заряд батареи"},
      {44, "(8) Сработало оповещение"}, {45, "(10) Смена открыта"}, {46, "(20) Часы нуждаются в корректировке"},
      {47, "(40) До конца смены(24 часа) осталось меньше 60 минут"},
      {8, "(80) Всегда установлен"}, {16, "(80) Всегда установлен"}, {24, "(80) Всегда установлен"},
      {32, "(80) Всегда установлен"}, {40, "(80) Всегда установлен"}, {48, "(80) Всегда установлен"},
  };
  // Group numbers differ from byte numbers: bytes 0, 1, 2 sit in groups 1, 3, 5 and bytes 3, 4, 5
  // in groups 2, 4, 6.
  const std::map<int, const char*> titles = {
      {1, "Статус регистратора - байт 0 (общее состояние)"},
      {3, "Статус регистратора - байт 1 (состояние принтера)"},
      {5, "Статус регистратора - байт 2 (состояние чека)"},
      {2, "Статус регистратора - байт 3 (состояние переключателей)"},
      {4, "Статус регистратора - байт 4 (фискальная память)"},
      {6, "Статус регистратора - байт 5 (дополнительные статусы)"},
  };
  for (QWidget* form : {static_cast<QWidget*>(Form5), static_cast<QWidget*>(Form60)}) {
    SCOPED_TRACE(form->objectName().toStdString());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Байты состояния регистратора"));
    for (const auto& [number, caption] : captions) EXPECT_EQ(Box(form, number)->text(), QString::fromUtf8(caption)) << number;
    EXPECT_FALSE(Box(form, 14)->text().isEmpty());
    for (const auto& [number, title] : titles) {
      auto* group = form->findChild<QGroupBox*>(QStringLiteral("GroupBox%1").arg(number));
      ASSERT_NE(group, nullptr);
      EXPECT_EQ(group->title(), QString::fromUtf8(title));
      // Disabling the group disables the check boxes inside it, which is what keeps the user from
      // changing a displayed bit.
      EXPECT_FALSE(group->isEnabled());
    }
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Button2"))->text(), QStringLiteral("Обновить"));
    EXPECT_EQ(form->findChild<QPushButton*>(QStringLiteral("Button1"))->text(), QStringLiteral("Закрыть"));
  }
  // Fatal, because the loop below asks for the text of pages 0 to 5.
  ASSERT_EQ(Form60->PageControl1->count(), 6);
  for (int page = 0; page < 6; ++page)
    EXPECT_EQ(Form60->PageControl1->tabText(page), QStringLiteral("Статус байт %1").arg(page));
  EXPECT_EQ(Form60->PageControl1->currentIndex(), 0);
}

// A null LastReply must not stop the window from opening. The zeros passed to ExpectBits still
// demand the checked 80h boxes. Index -1 keeps "no reply" apart from a real state 0, which selects
// the first item.
TEST_F(StatusBytesTest, WithoutAReplyTheBitsShowClearAndNoReceiptState) {
  Form2->LastReply = nullptr;
  OnModal(Form5, [] {
    ExpectBits(Form5, {0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Form5->ComboBox1->currentIndex(), -1);
  });
  status::ShowStatusBytesForm();
  EXPECT_EQ(ModalsShown().size(), 1u);
}

// A model name, the value of bit 20h in byte 2, and the caption that box 38 must then have.
struct Bit20Case {
  const char* model;
  bool set;
  const char* caption;
};

void PrintTo(const Bit20Case& c, std::ostream* os) { *os << c.model << (c.set ? " set" : " clear"); }

class ReceiptBit20Test : public StatusBytesTest, public ::testing::WithParamInterface<Bit20Case> {};

// The caption depends on both the model name and the bit. One reply serves both layouts, as
// showing a window leaves LastReply usable for the next.
TEST_P(ReceiptBit20Test, CaptionFollowsTheModelAtActivation) {
  const Bit20Case& c = GetParam();
  Form1->ModelName = QString::fromUtf8(c.model);
  SendSomeCommand({0, 0, static_cast<uint8_t>(c.set ? 0x20 : 0x00), 0, 0, 0});
  for (bool small : {false, true}) {
    Form2->UseSmallStatusForm = small;
    ui::Form* window = Window(small);
    OnModal(window, [&] {
      // Box 38 is row 2, column 5 of kBoxOfBit, that is bit 20h of byte 2.
      QCheckBox* box = Box(window, 38);
      EXPECT_EQ(box->text(), QString::fromUtf8(c.caption));
      EXPECT_EQ(box->isChecked(), c.set);
    });
    status::ShowStatusBytesForm();
  }
}

// The name has to contain "GLD-700+" with exact case: text around it is accepted, while a missing
// plus sign or lower case falls back to the reserve caption.
INSTANTIATE_TEST_SUITE_P(Models, ReceiptBit20Test,
                         ::testing::Values(Bit20Case{"GLD-700+", true, "(20) Чек водомата открыт"},
                                           Bit20Case{"Velkor GLD-700+ M", false, "(20) Чек водомата закрыт"},
                                           Bit20Case{"GLD-700", true, "(20) Резерв"},
                                           Bit20Case{"gld-700+", true, "(20) Резерв"},
                                           Bit20Case{"Velkor KT-V57", false, "(20) Резерв"},
                                           Bit20Case{"", true, "(20) Резерв"}));

// A model name and whether boxes 41 and 42 must switch to the data-transfer captions.
struct Byte5Case {
  const char* model;
  bool modemFamily;
};

void PrintTo(const Byte5Case& c, std::ostream* os) { *os << c.model; }

class Byte5CaptionTest : public StatusBytesTest, public ::testing::WithParamInterface<Byte5Case> {};

// Shows each form directly and not through ShowStatusBytesForm, so the captions must be set by the
// window's own activation.
TEST_P(Byte5CaptionTest, EachWindowShowsTheFamilyCaptionsOfTheConnectedModel) {
  const Byte5Case& c = GetParam();
  Form1->ModelName = QString::fromUtf8(c.model);
  const QString bit01 = c.modemFamily ? QStringLiteral("(1)Блокировка 72 часа, данные не переданы")
                                      : QStringLiteral("(1) Денежный ящик закрыт");
  const QString bit02 = c.modemFamily ? QStringLiteral("(2)Не все чеки переданы в модем, база товаров не обнулена")
                                      : QStringLiteral("(2) Резерв");
  // 0x03 in byte 5 sets bits 01h and 02h, the ones behind boxes 41 and 42.
  SendSomeCommand({0, 0, 0, 0, 0, 0x03});
  for (QDialog* form : {static_cast<QDialog*>(Form5), static_cast<QDialog*>(Form60)}) {
    // Guards against a false pass: if the callback never ran, none of the expectations in it would
    // be evaluated.
    bool shown = false;
    ShowModal(form, [&] {
      shown = true;
      EXPECT_EQ(Box(form, 41)->text(), bit01) << form->objectName().toStdString();
      EXPECT_EQ(Box(form, 42)->text(), bit02) << form->objectName().toStdString();
      EXPECT_TRUE(Box(form, 41)->isChecked());
    });
    EXPECT_TRUE(shown);
  }
}

// "BXR-30" counts unless M or L follows directly, so "BXR-30 v2" belongs to the family and
// "BXR-30M" doesn't. "5602" in the name is enough by itself, even next to "BXR-30M".
INSTANTIATE_TEST_SUITE_P(Models, Byte5CaptionTest,
                         ::testing::Values(Byte5Case{"Velkor KT-5602T", true}, Byte5Case{"BXR-30", true},
                                           Byte5Case{"Velkor BXR-30 v2", true}, Byte5Case{"BXR-30M", false},
                                           Byte5Case{"BXR-30L", false}, Byte5Case{"BXR-30M 5602", true},
                                           Byte5Case{"Velkor KT-V57", false}, Byte5Case{"", false}));

// The window objects outlive a connection, so activation must write the default captions back and
// not just set the special ones. Form5 is shown under both models to prove this.
TEST_F(StatusBytesTest, CaptionsGoBackWhenTheNextConnectionIsAnotherFamily) {
  Form1->ModelName = QStringLiteral("BXR-30");
  ShowModal(Form5, [] {});
  Form1->ModelName = QStringLiteral("Velkor KT-V57");
  ShowModal(Form5, [] {});
  ShowModal(Form60, [] {});
  EXPECT_EQ(Form5->CheckBox41->text(), QStringLiteral("(1) Денежный ящик закрыт"));
  EXPECT_EQ(Form60->CheckBox42->text(), QStringLiteral("(2) Резерв"));
}

}  // namespace
}  // namespace windowtest

// Service-counters window: 89h reads the chosen counter, 88h sets it. Setting counter 3
// switches the register to USB storage mode: the serial port is closed and the main
// window goes through its serial disconnect path.
#include "link/reply.h"

#include "status/service_counters_window.h"

#include <QEvent>
#include <QLineEdit>

#include <climits>

#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "status/window_flags.h"
#include "ui/presenter.h"

// Reads or sets one counter of the register, picked by its text in a combo box whose entry also
// decides which of the two buttons may be used. ItemIndex turns the text into a list index,
// CounterNumber turns that into the number sent, and EnableButtons runs again when the text
// changes and when the box loses focus. Button2Click reads; Button3Click, wired to Button4,
// writes. Setting the USB storage item also gives up the serial port, tells the main window and
// closes this one.
TForm39* Form39 = nullptr;

namespace {

// The counters in the order of the list (trailing blanks and the double blank kept).
const char* const kCounterTexts[] = {
    "Напряжение аккумулятора",
    "Выбор режима связи",
    "Время засыпания аппарата при бездействии аппарата ",
    "Режим USB накопителя",
    "Активация сенсора открытия крышки контрольной ленты(1- активирован)",
    "Подкладной бланк",
    "Способ хранения описания кассиров",
    "Обновление служебных сообщений",
    "Выгрузка журналу на карту если карта рабочая и есть свободное место",
    "Маленький шрифт чека",
    "Тип дисплея",
    "Размер свободной памяти в байтах",
    "Не выводить комментарии в XML",
    "Открывать ящик автоматически",
    "Надбавки/скидки в отчете (0 - выводить, 1 - нет)",
    "Включить датчик крышки",
    "Установить значение MTU для фрагмента данных TCP (500-1460)",
    "Не печатать (0) сумму денег в кассе в чеках внесения изъятия",
    "Печатаь (1) в чеках продажи и возврата налоговые ставки с оборотом 0",
    "Автоматическая печать (1) ответов об отправке документов на сервер ДПС ",
    "Включить (1) удаленный доступ (0 - выключить)",
    "Принудительная отправка данных информационному эквайру (1)",
    "Индикация сообщений об ошибках для KT-4870T. 0 (по умолчанию)  - отключена, 1 - включена.",
    "Установка текущего значения секунд в часах реального времени.",
    "Установка длины купона в пикселях",
    "Разрешение печати слипов для терминала",
    "Печать информации о надбавке, скидке на суму",
    "Печать налога на акциз ",
    "Перенос наличных в кассе в следующую смену",
    "Суммировать налоги с одинаковыми ставками",
    "Суммировать налоги и обороты по всем налогам не двойным и не необлагаемой группе",
    "1=запрет на программирование товара, в котором не указан налог, 0-разрешение умолчания ",
    "1=Печатается дополнение в Z-отчете (детализация отчета по налоговым группам), 0=не выводится",
    "1 - включен автоматический перевод часов на летнее время и обратно, 0 - выключен.",
};
// Follows the array's size, 34 texts giving 33. A text added at the end would take over counter
// 71, and the present last one would then be sent as 33.
constexpr int kLastItem = static_cast<int>(std::size(kCounterTexts)) - 1;
constexpr int kLastCounter = 71;
constexpr int kBatteryItem = 0;
constexpr int kLinkModeItem = 1;
constexpr int kSleepItem = 2;
constexpr int kStorageModeItem = 3;

// Counter 1's values by their first character.
const char* const kLinkModes[] = {"0. Auto", "1. UART", "2. USB", "3. Bluetooth"};

const QString kPasswordField = QStringLiteral("Пароль");
const QString kValueField = QStringLiteral("Значение");

}  // namespace

TForm39::TForm39(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form39"));
  setWindowFlags(status::kNoCloseBoxFlags);
  for (const char* text : kCounterTexts) ComboBox1->addItem(QString::fromUtf8(text));
  Edit3->setText(session::DefaultAccessPassword());
  ComboBox1->installEventFilter(this);
  // The line edit is null unless the box is editable. When it exists, typing happens in that child
  // widget, so its loss of focus is watched as well as the box's own.
  if (ComboBox1->lineEdit() != nullptr) ComboBox1->lineEdit()->installEventFilter(this);
  // Connected after the list is filled, since adding the first item changes the current text and
  // would already run ComboBox1Change.
  connect(ComboBox1, &QComboBox::currentTextChanged, this, &TForm39::ComboBox1Change);
  connect(Button2, &QPushButton::clicked, this, &TForm39::Button2Click);
  connect(Button4, &QPushButton::clicked, this, &TForm39::Button3Click);
  connect(Button1, &QPushButton::clicked, this, &TForm39::Button1Click);
}

bool TForm39::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && (watched == ComboBox1 || watched == ComboBox1->lineEdit())) {
    ComboBox1Exit();
  }
  // The focus event is only observed, so it goes on to the base class instead of being swallowed
  // here.
  return ui::Form::eventFilter(watched, event);
}

int TForm39::ItemIndex() const {
  // Blanks count in this comparison: the sleep item's text without its trailing blank gives -1.
  return ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

int TForm39::CounterNumber(int item) { return item == kLastItem ? kLastCounter : item; }

void TForm39::EnableButtons(int item) {
  // Items 3 to 5 cannot be read and item 0 cannot be set. Item 4, for example, fails both halves
  // of the first test, so reading is off while setting stays on.
  Button2->setEnabled(item < kStorageModeItem || item > 5);
  Button4->setEnabled(item != kBatteryItem);
}

void TForm39::FormActivate() {
  {
    // With its signals held back the box does not call ComboBox1Change. The lines below set the
    // state for item 0 directly and must agree with EnableButtons(0): reading on, setting off.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->setCurrentIndex(0);
  }
  Button2->setEnabled(true);
  Button4->setEnabled(false);
  Edit1->clear();
}

void TForm39::ComboBox1Change() {
  const int item = ItemIndex();
  // A value belongs to the item it was read or typed for; left in place after another is picked,
  // it could be sent to the wrong counter by Button3Click.
  Edit1->clear();
  if (item == kLinkModeItem || item == kSleepItem) Edit1->setText(QStringLiteral("0"));
  EnableButtons(item);
}

void TForm39::ComboBox1Exit() { EnableButtons(ItemIndex()); }

void TForm39::Button2Click() {
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  const int item = ItemIndex();
  int err = 0;
  qzlink::TReply* reply = qzlink::GetServiceCounter(platform::ToCp1251(Edit3->text()), CounterNumber(item), &err);
  if (!session::AcceptReply(reply, err, QStringLiteral("Чтение служебных счетчиков:\n  "))) return;
  Edit1->clear();
  const QString value = platform::FromCp1251(reply->Field(0));
  // Plain display, which the battery and link-mode cases below may overwrite. A reply of several
  // fields is not shown here, except for the sleep item, which shows its first field regardless.
  if (item == kSleepItem || reply->FieldCount == 1) Edit1->setText(value);
  if (item == kBatteryItem) {
    Edit1->setText(value + QStringLiteral("%"));
  } else if (item == kLinkModeItem && !value.isEmpty()) {
    // The first character alone selects the text: "2" gives "2. USB". A character outside 0 to 3
    // keeps whatever the plain display put in the box.
    const int mode = value.at(0).unicode() - '0';
    if (mode >= 0 && mode < static_cast<int>(std::size(kLinkModes))) Edit1->setText(QString::fromUtf8(kLinkModes[mode]));
  }
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm39::Button3Click() {
  if (!session::CheckParam(Edit3->text(), kPasswordField)) return;
  // An empty box is sent as 0; only a filled one goes through the integer check, whose bounds keep
  // the later cast to int lossless.
  long long value = 0;
  if (!Edit1->text().isEmpty()) {
    const std::optional<long long> typed = session::CheckInteger(Edit1->text(), INT_MIN, INT_MAX, kValueField);
    if (!typed) return;
    value = *typed;
  }
  const int item = ItemIndex();
  int err = 0;
  qzlink::TReply* reply = qzlink::SetServiceCounter(platform::ToCp1251(Edit3->text()), CounterNumber(item),
                                                    static_cast<int>(value), &err);
  if (!session::AcceptReply(reply, err, QStringLiteral("Установка служебных счетчиков:\n  "))) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
  // The rest concerns the storage item only and runs after the register accepted the change, since
  // the exchange above still needs the link.
  if (item != kStorageModeItem) return;
  // The register now shows itself as a USB drive: its serial port is gone.
  if (qzlink::ClosePort() == 0) return;
  // Reached only when ClosePort returned something other than 0; on 0 the main window is not told
  // and this window stays open. Main can yield null, hence the test.
  if (session::MainServices* main = session::Main()) main->SerialLinkClosed();
  close();
}

void TForm39::Button1Click() { close(); }

#include "moc_service_counters_window.cpp"

// ТЕРК set-up window: activation and the event schedule (8Ch, 8Bh, 8Ah, 8Dh).
#include "network/terk_window.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <algorithm>

#include "link/link.h"
#include "link/reply.h"
#include "network/diagnostic_texts.h"
#include "network/net_value_codec.h"
#include "network/server_commands.h"
#include "network/server_window_steps.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/window_flags.h"
#include "ui/grid.h"
#include "ui/presenter.h"

TForm57* Form57 = nullptr;

namespace network {
// One flag for the whole program, not one for each window, so once it is set a second TForm57 does
// not repeat the read on activation.
bool TerkNetworkSettingsLoaded = false;
}  // namespace network

namespace {

// Counts the heading row, so 13 rows are left for events; ReRead never makes the grid smaller than
// this.
constexpr int kGridRows = 14;
const char* const kHeaders[] = {"#", "Дата начала", "Время начала", "Период повтор.", "Тип события"};

// A whole decimal integer (blanks around it allowed).
std::optional<long long> WholeNumber(const QString& text) {
  bool ok = false;
  // toLongLong refuses empty text, stray characters and values beyond 64 bits, so " 12 " gives 12
  // while "" and "1.5" give nothing.
  const long long value = text.trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

TForm57::TForm57(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit2);
  session::HoldResultCodeTexts(Edit12);
  setObjectName(QStringLiteral("Form57"));
  setWindowFlags(status::kToolWindowFlags);
  Edit9->setText(session::DefaultAccessPassword());

  StringGrid1->setColumnCount(5);
  StringGrid1->setRowCount(kGridRows);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  const int widths[] = {50, 99, 88, 85, 96};
  for (int col = 0; col < 5; ++col) StringGrid1->setColumnWidth(col, widths[col]);
  ui::SetFixed(StringGrid1, 1, 1);
  ComboBox1->setMinimumWidth(ComboBox1->fontMetrics().horizontalAdvance(ComboBox1->itemText(1)) + 48);
  // Button4Click sends the year less 2000 in two digits, so the dates must stay within 2000 to
  // 2099.
  DateTimePicker1->setDateRange(QDate(2000, 1, 1), QDate(2099, 12, 31));

  // Set ahead of the connections below, so that CheckBox2Click does not run while the window is
  // being built.
  CheckBox2->setChecked(true);
  Button9->setEnabled(false);
  // A range of 0 to 0 would make Qt show a moving busy bar, so the idle bar gets 0 to 1.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);

  connect(Button1, &QPushButton::clicked, this, &TForm57::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm57::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm57::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm57::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm57::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm57::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm57::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm57::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm57::Button9Click);
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm57::CheckBox2Click);
  // A page is measured right only once shown: the window then grows to fit it.
  connect(PageControl1, &QTabWidget::currentChanged, PageControl1, &QWidget::updateGeometry);
  ui::OnSelectCell(StringGrid1, [this](int col, int row, bool& canSelect) { StringGrid1SelectCell(col, row, canSelect); });
}

void TForm57::FormActivate() {
  // With -1 StringGrid1SelectCell refuses every row, until a read gives a count.
  eventCount_ = -1;
  for (int col = 0; col < 5; ++col) ui::SetCell(StringGrid1, col, 0, QString::fromUtf8(kHeaders[col]));
  for (int row = 1; row <= 9; ++row) ui::SetCell(StringGrid1, 0, row, QString::number(row));
  const QDateTime now = platform::CurrentClock().LocalNow();
  DateTimePicker1->setDate(now.date());
  MaskEdit1->setText(network::EventStartTimeText(now.time().hour(), now.time().minute()));
  MaskEdit2->setText(QStringLiteral("01:00"));
  ComboBox1->setCurrentIndex(0);
  if (!network::TerkNetworkSettingsLoaded) ReadNetworkSettings();
}

void TForm57::Button1Click() { close(); }

void TForm57::closeEvent(QCloseEvent* event) {
  // This close request goes no further: the event is ignored and only stopLog_ is left set.
  if (logReading_) {  // the read in progress ends first
    stopLog_ = true;
    event->ignore();
    return;
  }
  ui::Form::closeEvent(event);
}

bool TForm57::Password(std::string& out) {
  if (!session::CheckParam(Edit9->text(), QStringLiteral("Пароль"))) return false;
  out = network::Cp1251(Edit9);
  return true;
}

void TForm57::ClearEventRows(int fromRow, int toRow) {
  // The row count caps toRow, so a caller may pass a count larger than the grid; a toRow below
  // fromRow clears nothing.
  for (int row = fromRow; row <= toRow && row < StringGrid1->rowCount(); ++row)
    for (int col = 0; col < 5; ++col) ui::SetCell(StringGrid1, col, row, QString());
}

// Reads the count, then one event per command, and fills the grid as the replies come. Any failure
// ends it at once, with the rows already read left in view, so a false result can mean a partly
// filled grid.
bool TForm57::ReRead() {
  std::string password;
  // Checked before the clearing, so a refused password leaves the grid as it is.
  if (!Password(password)) return false;
  // No row keeps an event of an earlier read.
  ClearEventRows(1, StringGrid1->rowCount() - 1);
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdEventCount, network::PasswordText(password));
  if (!session::KeepReply(reply)) return false;
  Edit2->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Ошибка чтения информации о событиях:\n  "))) return false;
  Edit1->setText(platform::FromCp1251(reply->Field(0)));
  const std::optional<long long> count = WholeNumber(Edit1->text());
  // The range is checked before the cast to int, since a value beyond 32 bits would not survive
  // it.
  if (!count || *count < INT32_MIN || *count > INT32_MAX) {
    eventCount_ = -1;
    ui::ShowMessage(QString::fromUtf8(network::kBadReplyFieldMessage));
    return false;
  }
  eventCount_ = static_cast<int>(*count);
  // eventCount_ keeps the register's figure while shown is limited to what the grid takes: -3
  // gives 0 and 1500 gives 999.
  const int shown = std::clamp(eventCount_, 0, network::kMaxEventRows);
  // One row more for the heading: 5 events keep 14 rows, 20 events need 21.
  ui::SetRowCount(StringGrid1, std::max(kGridRows, shown + 1));
  for (int i = 0; i < shown; ++i) {
    reply = qzlink::SendCommand(network::kCmdReadEvent, network::DataText(password, {std::to_string(i)}));
    if (!session::KeepReply(reply)) return false;
    Edit2->setText(session::ResultCodeText(*reply));
    if (!session::JudgeReply(*reply, QStringLiteral("Ошибка чтения информации о событии:\n  "))) return false;
    // Decoded before any cell is set, so a bad date leaves its row blank, not half filled.
    const std::optional<QString> date = network::EventDateCell(reply->Field(1));
    if (!date) {
      ui::ShowMessage(QString::fromUtf8(network::kBadReplyFieldMessage));
      return false;
    }
    const int row = i + 1;
    ui::SetCell(StringGrid1, 0, row, platform::FromCp1251(reply->Field(0)));
    ui::SetCell(StringGrid1, 1, row, *date);
    ui::SetCell(StringGrid1, 2, row, network::EventTimeCell(reply->Field(2)));
    ui::SetCell(StringGrid1, 3, row, network::EventTimeCell(reply->Field(3)));
    ui::SetCell(StringGrid1, 4, row, platform::FromCp1251(reply->Field(4)));
  }
  if (eventCount_ > shown)
    ui::ShowMessage(QStringLiteral("Показаны первые %1 событий, не показано событий: %2.")
                        .arg(shown)
                        .arg(eventCount_ - shown));
  return true;
}

void TForm57::Button2Click() {
  ClearEventRows(1, 10);
  if (ReRead()) ui::ShowMessage(network::SuccessMessage());
}

void TForm57::StringGrid1SelectCell(int /*col*/, int row, bool& canSelect) {
  // The row must hold an event and exist in the grid: with 1500 events the grid has 1000 rows, so
  // row 999 is the last.
  canSelect = row >= 1 && row <= eventCount_ && row < StringGrid1->rowCount();
  if (canSelect) {
    // Edit3 holds the register's index, one less than the grid row: row 3 gives 2, which
    // Button3Click then sends.
    Edit3->setText(QString::number(row - 1));
    return;
  }
  // -1 makes Button3Click refuse the deletion until Edit3 gets another value.
  Edit3->setText(QStringLiteral("-1"));
  ui::ShowMessage(QStringLiteral("Неправильно выбранная строка!"));
}

void TForm57::Button3Click() {
  const std::optional<long long> index = WholeNumber(Edit3->text());
  if (!index) {
    ui::ShowMessage(QStringLiteral("Некорректный номер удаляемого сообщения!"));
    return;
  }
  if (*index < 0) {
    ui::ShowMessage(QStringLiteral("Неправильный индекс события!"));
    return;
  }
  std::string password;
  if (!Password(password)) return;
  qzlink::TReply* reply = qzlink::SendCommand(network::kCmdDeleteEvent, network::DataText(password, {network::Cp1251(Edit3)}));
  if (!session::KeepReply(reply)) return;
  Edit2->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Ошибка удаления события:\n  "))) return;
  ui::ShowMessage(QStringLiteral("Успешно! Событие удалено!"));
  // Blanked here as well, since ReRead may stop at the password before its own clearing.
  if (eventCount_ > 0) ClearEventRows(1, eventCount_);
  ReRead();
}

void TForm57::Button4Click() {
  const QDate date = DateTimePicker1->date();
  // Day, month and year in two digits each: 5 March 2026 becomes "050326".
  const std::string start = platform::FormatC("%.02i%.02i%.02i", date.day(), date.month(), date.year() - 2000);
  // Both times are checked before the password and the command, so a bad one sends nothing.
  const std::optional<std::string> time = network::EventTimeParam(MaskEdit1->text());
  if (!time) {
    ui::ShowMessage(session::BadNumberMessage(QStringLiteral("Время начала события")));
    return;
  }
  const std::optional<std::string> period = network::EventTimeParam(MaskEdit2->text());
  if (!period) {
    ui::ShowMessage(session::BadNumberMessage(QStringLiteral("Период повторения события")));
    return;
  }
  std::string password;
  if (!Password(password)) return;
  // Types are numbered from 1, list positions from 0: the first item sends "1".
  const std::string type = std::to_string(ComboBox1->currentIndex() + 1);
  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdAddEvent, network::DataText(password, {start, *time, *period, type}));
  if (!session::KeepReply(reply)) return;
  Edit2->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Ошибка добавления события:\n  "))) return;
  // The grid is refreshed first, so the message appears over the new schedule; a refresh that
  // fails does not hold the message back, since the addition itself was accepted.
  ReRead();
  ui::ShowMessage(QStringLiteral("Успешно! Событие добавлено!"));
}

#include "moc_terk_window.cpp"

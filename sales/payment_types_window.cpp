// Payment-types window: adds a payment type (2Dh), reads them all (2Eh) into the grid
// and prints them in a non-fiscal receipt (60h, 61h per type, 65h).
#include "sales/payment_types_window.h"

#include <algorithm>
#include <optional>
#include <QFontMetrics>
#include <QLayout>
#include <QScrollBar>
#include <string>
#include <vector>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "sales/payment_types.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/grid.h"
#include "ui/presenter.h"

// Shows the register's payment types in a grid, adds one and prints the list, with every command
// sent from a button's handler. Button3Click reads the types one by one into rows, while
// Button4Click reads them again into text lines and opens the receipt only when the whole reading
// succeeded. The row count follows PaymentTypeCount() and the column count follows the connected
// model, so GridFits compares both before a grid is reused. PaymentGridKept is shared by
// activation and the two reading buttons: once it is set, activation no longer resets the inputs.
TForm34* Form34 = nullptr;

namespace {

const QString kReadHeading = QStringLiteral("Чтение форм оплаты:\n  ");
const QString kAddHeading = QStringLiteral("Добавление формы оплаты:\n  ");
const QString kBadNumbers = QStringLiteral("Некорректные числовые данные... Ошибка.");
const QString kNumberField = QStringLiteral("Номер");
const QString kNameField = QStringLiteral("Наименование");
const QString kAllowed = QStringLiteral("Разрешено");
const QString kForbidden = QStringLiteral("Запрещено");

constexpr int kColumnsWithTerminal = 6;
constexpr int kColumnsWithoutTerminal = 5;
// One width per column, indexed by the grid column; the sixth is used only when the model has the
// terminal column. FitColumns treats these as lower limits.
constexpr int kColumnWidths[kColumnsWithTerminal] = {60, 174, 71, 74, 105, 141};
constexpr int kGridMinimumWidth = 645;

const QString& Permitted(int permission, int bit) { return (permission & bit) != 0 ? kAllowed : kForbidden; }

bool ModelHasTerminal() { return sales::HasTerminalColumn(session::ConnectedModel()); }

}  // namespace

TForm34::TForm34(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form34"));
  setWindowFlags(status::kToolWindowFlags);
  ui::SetFixed(StringGrid1, 1, 1);
  StringGrid1->setWordWrap(false);
  FitColumns();
  connect(Edit2, &QLineEdit::textChanged, this, &TForm34::Edit2Change);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm34::Edit1Change);
  connect(Button2, &QPushButton::clicked, this, &TForm34::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm34::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm34::Button4Click);
  connect(Button1, &QPushButton::clicked, this, &TForm34::Button1Click);
}

int TForm34::PaymentTypeCount() { return status::PaymentTypeCount(); }

bool TForm34::GridFits(int count, bool terminal) const {
  return ui::RowCount(StringGrid1) == std::max(count, 0) + 1 &&
         ui::ColCount(StringGrid1) == (terminal ? kColumnsWithTerminal : kColumnsWithoutTerminal);
}

// Goes from the bottom row upward and leaves column 0 alone, so the type numbers stay visible.
// When `last` is below `first`, as with one type and a first row of 2, nothing is emptied.
void TForm34::EmptyRows(int last, int first) {
  for (int row = last; row >= first; --row) {
    for (int col = 1; col < kColumnsWithTerminal; ++col) ui::SetCell(StringGrid1, col, row, QString());
    StringGrid1->repaint();
  }
}

// Sizes the grid before filling it, then writes titles, numbers and blanks. A count of zero or
// less still leaves one row, so the titles always have a place. CheckBox4 follows the same
// `terminal` flag as the sixth column.
void TForm34::BuildGrid(int count, bool terminal, int firstEmptied) {
  static const QString kTitles[kColumnsWithTerminal] = {
      QStringLiteral("Номер"),   QStringLiteral("Название"),        QStringLiteral("Продажа"),
      QStringLiteral("Возврат"), QStringLiteral("Сдача наличными"), QStringLiteral("Работа с терминалом")};
  ui::SetRowCount(StringGrid1, std::max(count, 0) + 1);
  ui::SetColCount(StringGrid1, terminal ? kColumnsWithTerminal : kColumnsWithoutTerminal);
  for (int col = 0; col < ui::ColCount(StringGrid1); ++col) ui::SetCell(StringGrid1, col, 0, kTitles[col]);
  // Types are numbered from 0 but row 0 holds the titles, so type n sits in row n + 1: with three
  // types, numbers 0, 1 and 2 go into rows 1, 2 and 3.
  for (int n = 0; n < count; ++n) ui::SetCell(StringGrid1, 0, n + 1, QString::number(n));
  EmptyRows(count, firstEmptied);
  FitColumns();
  CheckBox4->setEnabled(terminal);
}

// Each column takes the larger of its set width and its widest text plus 14 pixels. In column 0,
// set to 60, a text 80 pixels wide gives 94, while one of 30 pixels leaves 60. It must run again
// after the cells change, because the widths are measured from the current texts.
void TForm34::FitColumns() {
  constexpr int kCellPadding = 14;
  const QFontMetrics metrics = StringGrid1->fontMetrics();
  int total = 0;
  for (int col = 0; col < ui::ColCount(StringGrid1); ++col) {
    int width = kColumnWidths[col];
    for (int row = 0; row < ui::RowCount(StringGrid1); ++row)
      width = std::max(width, metrics.horizontalAdvance(ui::Cell(StringGrid1, col, row)) + kCellPadding);
    StringGrid1->setColumnWidth(col, width);
    total += width;
  }
  // Room for every column and the vertical scroll bar, so that no column is cut off.
  const int frame = 2 * StringGrid1->frameWidth() + StringGrid1->verticalScrollBar()->sizeHint().width();
  StringGrid1->setMinimumWidth(std::max(kGridMinimumWidth, total + frame));
  // The layout has to take in the grid's new minimum width first; otherwise minimumSizeHint()
  // below could still give the old one.
  layout()->activate();
  // The window is only widened here, never narrowed, and its height is kept.
  if (width() < minimumSizeHint().width()) resize(minimumSizeHint().width(), height());
}

void TForm34::FormActivate() {
  const int count = PaymentTypeCount();
  const bool terminal = ModelHasTerminal();
  if (PaymentGridKept) {
    // A kept grid keeps its contents as long as it still fits the register.
    if (!GridFits(count, terminal)) BuildGrid(count, terminal, 1);
    return;
  }
  // Emptying starts at row 2, so the data cells of row 1 are not touched on this path.
  BuildGrid(count, terminal, 2);
  Edit1->clear();
  Edit2->clear();
  CheckBox1->setChecked(false);
  CheckBox2->setChecked(false);
  CheckBox3->setChecked(false);
  // Clearing a field that is already empty sends no textChanged, so the flags and the button are
  // set here rather than left to the handlers.
  NumberEntered = false;
  NameEntered = false;
  Button2->setEnabled(false);
}

// Works as a pair with Edit1Change: each handler updates its own flag and reads the other's, so
// Button2 is enabled by whichever field is filled last.
void TForm34::Edit2Change() {
  NumberEntered = !Edit2->text().isEmpty();
  Button2->setEnabled(NumberEntered && NameEntered);
}

void TForm34::Edit1Change() {
  NameEntered = !Edit1->text().isEmpty();
  Button2->setEnabled(NumberEntered && NameEntered);
}

void TForm34::Button2Click() {
  // The accepted range is 0 to 9, which also makes the later cast to int lossless.
  const std::optional<long long> number = session::CheckInteger(Edit2->text(), 0, 9, kNumberField);
  if (!number) return;
  if (!session::CheckParam(Edit1->text(), kNameField)) return;
  // The last argument compares the typed text with "0", not the converted number.
  const int permission = sales::PermissionByte(CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(),
                                               CheckBox4->isChecked(), Edit2->text() == QLatin1String("0"));
  int err = 0;
  qzlink::TReply* reply = qzlink::SetPaymentParams(session::DefaultAccessPasswordCp1251(), static_cast<int>(*number),
                                                   permission, platform::ToCp1251(Edit1->text()), &err);
  if (!session::AcceptReply(reply, err, kAddHeading)) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Button4 changes state only when `withPrint` is true, so a grid read leaves it as it was.
void TForm34::SetBusy(bool busy, bool withPrint) {
  Button2->setEnabled(!busy);
  Button3->setEnabled(!busy);
  if (withPrint) Button4->setEnabled(!busy);
}

void TForm34::Button3Click() {
  // Set before the first command, so the grid is kept on later activations even if this read
  // fails.
  PaymentGridKept = true;
  SetBusy(true, false);
  const int count = PaymentTypeCount();
  const bool terminal = ModelHasTerminal();
  if (GridFits(count, terminal)) {
    // A fitting grid keeps its titles and size, and row 1 keeps its old data until type 0 is read.
    // A rebuilt grid is emptied from row 1.
    EmptyRows(count, 2);
  } else {
    BuildGrid(count, terminal, 1);
  }
  const std::string password = session::DefaultAccessPasswordCp1251();
  for (int n = 0; n < count; ++n) {
    int err = 0;
    qzlink::TReply* reply = qzlink::GetPaymentParams(password, n, &err);
    // Leaves the loop instead of the method, so the columns are still fitted and the buttons
    // enabled again; rows already read stay filled.
    if (!session::AcceptReply(reply, err, kReadHeading)) break;
    const std::optional<int> permission = sales::ParsePermission(reply->Field(0));
    if (!permission) {
      ui::ShowMessage(kBadNumbers);
      break;
    }
    const int row = n + 1;
    ui::SetCell(StringGrid1, 1, row, platform::FromCp1251(reply->Field(1)));
    ui::SetCell(StringGrid1, 2, row, Permitted(*permission, sales::kPaySale));
    ui::SetCell(StringGrid1, 3, row, Permitted(*permission, sales::kPayReturn));
    ui::SetCell(StringGrid1, 4, row, Permitted(*permission, sales::kPayCashChange));
    if (terminal) ui::SetCell(StringGrid1, 5, row, Permitted(*permission, sales::kPayTerminal));
    // Paints the row at once; the loop does not return to the event loop between commands, so a
    // mere update request would wait until the end.
    StringGrid1->repaint();
  }
  FitColumns();
  SetBusy(false, false);
}

// Sends the same command as the grid read but stops with false at the first failure. `lines` may
// then hold the types read so far, and the caller must not print them.
bool TForm34::ReadPrintLines(bool terminal, std::vector<std::string>& lines) {
  const std::string password = session::DefaultAccessPasswordCp1251();
  const int count = PaymentTypeCount();
  for (int n = 0; n < count; ++n) {
    int err = 0;
    qzlink::TReply* reply = qzlink::GetPaymentParams(password, n, &err);
    if (!session::AcceptReply(reply, err, kReadHeading)) return false;
    const std::optional<int> permission = sales::ParsePermission(reply->Field(0));
    if (!permission) {
      ui::ShowMessage(kBadNumbers);
      return false;
    }
    // The check needs Unicode text, while the print line is built from the register's own cp1251
    // bytes.
    const std::string name(reply->Field(1));
    if (!session::CheckParam(platform::FromCp1251(name), kNameField)) return false;
    lines.push_back(sales::PaymentPrintLine(n, name, *permission, terminal));
  }
  return true;
}

void TForm34::Button4Click() {
  PaymentGridKept = true;
  SetBusy(true, true);
  std::vector<std::string> lines;
  const bool read = ReadPrintLines(ModelHasTerminal(), lines);
  // Enabled before the result is looked at, so a failed read does not leave the buttons disabled.
  SetBusy(false, true);
  if (!read) return;
  const std::string password = session::DefaultAccessPasswordCp1251();
  int err = 0;
  qzlink::TReply* reply = qzlink::OpenNonFiscalReceipt(password, &err);
  // With the opening refused there is nothing to print into, so neither the lines nor the closing
  // command are sent.
  if (!session::AcceptReply(reply, err, QString())) return;
  for (const std::string& line : lines) {
    reply = qzlink::PrintText(password, line, &err);
    if (!session::AcceptReply(reply, err, QString())) break;
  }
  // The receipt is closed also after a refused line, so that it is not left open.
  reply = qzlink::CloseNonFiscalReceipt(password, &err);
  session::AcceptReply(reply, err, QString());
}

void TForm34::Button1Click() { close(); }

#include "moc_payment_types_window.cpp"

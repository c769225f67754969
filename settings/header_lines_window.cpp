// Header and advertising lines window: 22h programs or clears a line, 23h reads it; 28h
// at each activation gives the paper width.
#include "link/reply.h"

#include "settings/header_lines_window.h"

#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "link/frame.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/model_rules.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "settings/header_lines.h"
#include "ui/grid.h"
#include "ui/presenter.h"

// Edits two grids of receipt lines and programs, reads or clears them in the register. Both grids
// go through the same routines by way of a Group, which bundles the grid, its first register line,
// its row count, its centring boxes and its message title. Each activation resets the parameter
// column and asks the register for the paper width; the resulting characters per line stand in
// Label6, where Button2Click reads them. Button2Click turns the chosen list entry into an action
// and one or two groups, checks every group and only then sends line by line, stopping at the
// first failure.
TForm11* Form11 = nullptr;

namespace {

constexpr int kHeaderRows = 10;
constexpr int kAdvertisingRows = 4;
// The register numbers the advertising lines right after the header: 0 to 9 are header lines, 10
// to 13 advertising. ShownNumber and CheckGroup also use this value to tell the two apart.
constexpr int kFirstAdvertisingLine = 10;
constexpr int kRowHeight = 22;

const QString kPasswordField = QStringLiteral("Пароль");

// The line editor of a grid's text column: reports the text when it opens and on
// every change.
class CountingDelegate : public QStyledItemDelegate {
 public:
  using Report = std::function<void(int col, int row, const QString& text, bool opening)>;
  CountingDelegate(QObject* parent, Report report) : QStyledItemDelegate(parent), report_(std::move(report)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const int col = index.column();
    const int row = index.row();
    // textEdited reports only what the user types, not setText, so the text loaded by
    // setEditorData is not reported a second time as a change. The editor is the connection's
    // context, so the connection ends with it.
    QObject::connect(editor, &QLineEdit::textEdited, editor,
                     [this, col, row](const QString& text) { report_(col, row, text, false); });
    return editor;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The cast relies on createEditor, which returns nothing but a QLineEdit.
    auto* line = static_cast<QLineEdit*>(editor);
    line->setText(index.data(Qt::EditRole).toString());
    report_(index.column(), index.row(), line->text(), true);
  }

 private:
  Report report_;
};

void SetupGrid(QTableWidget* grid, int rows) {
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  ui::SetColCount(grid, 3);
  ui::SetRowCount(grid, rows + 1);
  ui::SetFixed(grid, 1, 1);
  QFont font(QStringLiteral("Courier"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  grid->setFont(font);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->setColumnWidth(0, 60);
  grid->setColumnWidth(1, 420);
  grid->setColumnWidth(2, 150);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const int frame = 2 * grid->frameWidth();
  // The grid is sized to show every row, as its scroll bars are off: ten header lines and the
  // title row need 11 * 22 = 242 pixels plus the frame. The three widths repeat the column widths
  // set above and must change with them.
  grid->setFixedSize(60 + 420 + 150 + frame, (rows + 1) * kRowHeight + frame);
  // Each cell gets its own text written back so that it has an item; the loop below dereferences
  // item(row, 2).
  for (int row = 0; row <= rows; ++row)
    for (int col = 0; col < 3; ++col) ui::SetCell(grid, col, row, ui::Cell(grid, col, row));
  // The parameter column is never selected or edited: a click turns it on.
  for (int row = 1; row <= rows; ++row) grid->item(row, 2)->setFlags(Qt::ItemIsEnabled);
}

}  // namespace

TForm11::TForm11(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit4);
  setObjectName(QStringLiteral("Form11"));
  Edit1->setText(session::DefaultAccessPassword());
  SetupGrid(StringGrid1, kHeaderRows);
  SetupGrid(StringGrid2, kAdvertisingRows);
  // The spacer is as high as the title row and the frame, so the first centring box stands level
  // with the first line. The boxes get the row height below for the same reason.
  CenterLayout1Top->changeSize(0, kRowHeight + StringGrid1->frameWidth(), QSizePolicy::Minimum, QSizePolicy::Fixed);
  CenterLayout2Top->changeSize(0, kRowHeight + StringGrid2->frameWidth(), QSizePolicy::Minimum, QSizePolicy::Fixed);
  // The order is the order of the lines: indexes 0 to 9 belong to the header rows and 10 to 13 to
  // the advertising rows. CheckBox1 is left out because it is the option for empty lines.
  QCheckBox* boxes[14] = {CheckBox2,  CheckBox3,  CheckBox4,  CheckBox5,  CheckBox6,  CheckBox7,  CheckBox8,
                          CheckBox9,  CheckBox10, CheckBox11, CheckBox12, CheckBox13, CheckBox14, CheckBox15};
  for (int i = 0; i < 14; ++i) {
    centreBoxes_[i] = boxes[i];
    boxes[i]->setFixedHeight(kRowHeight);
  }
  // No action is chosen at first, and Button2Click does nothing until one is.
  ComboBox1->setCurrentIndex(-1);
  Label6->setText(QString(6, QLatin1Char(' ')));  // six blanks until a connection writes it

  // setItemDelegate does not take ownership; the grid given as parent deletes the delegate.
  StringGrid1->setItemDelegate(new CountingDelegate(StringGrid1, [this](int col, int row, const QString& text, bool opening) {
    if (opening) StringGrid1GetEditText(col, row, text);
    else StringGrid1SetEditText(col, row, text);
  }));
  StringGrid2->setItemDelegate(new CountingDelegate(StringGrid2, [this](int col, int row, const QString& text, bool opening) {
    if (opening) StringGrid2GetEditText(col, row, text);
    else StringGrid2SetEditText(col, row, text);
  }));
  // The signal delivers row and column, while the handler takes column and row. The canSelect
  // result is not used here, since the flags of the parameter cells already keep them from being
  // selected.
  connect(StringGrid1, &QTableWidget::cellPressed, this, [this](int row, int col) {
    bool canSelect = true;
    StringGrid1SelectCell(col, row, canSelect);
  });
  connect(StringGrid2, &QTableWidget::cellPressed, this, [this](int row, int col) {
    bool canSelect = true;
    StringGrid2SelectCell(col, row, canSelect);
  });
  connect(Button5, &QPushButton::clicked, this, &TForm11::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm11::Button6Click);
  connect(Button8, &QPushButton::clicked, this, &TForm11::Button8Click);
  connect(Button7, &QPushButton::clicked, this, &TForm11::Button7Click);
  connect(Button3, &QPushButton::clicked, this, &TForm11::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm11::Button4Click);
  connect(ComboBox1, &QComboBox::activated, this, &TForm11::ComboBox1Change);
  connect(Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm11::Button1Click);
}

// What the last connection decided: the paper warning and the characters per line.
void TForm11::ApplyConnectionRules() {
  const session::SessionState& state = session::State();
  // The labels are rewritten only for the first connection rules or changed ones; otherwise the
  // values that FormActivate took from the register's reply stay.
  if (rulesSeen_ && state.NarrowPaper == seenNarrow_ && state.ModelRules.lineWidth == seenLineWidth_) return;
  rulesSeen_ = true;
  seenNarrow_ = state.NarrowPaper;
  seenLineWidth_ = state.ModelRules.lineWidth;
  Label5->setText(session::PaperWarning(seenNarrow_));
  Label6->setText(QString::number(seenLineWidth_));
}

void TForm11::FormActivate() {
  HeadFootParam = session::State().HeadFootParam;
  // Has to come before the next line, which parses the Label6 text that this call may write.
  ApplyConnectionRules();
  LineWidth = static_cast<int>(platform::ParseIntLenient(Label6->text()));
  for (QTableWidget* grid : {StringGrid1, StringGrid2}) {
    ui::SetCell(grid, 0, 0, QStringLiteral("Номер"));
    ui::SetCell(grid, 1, 0, QStringLiteral("        Текст"));
    ui::SetCell(grid, 2, 0, QStringLiteral("Параметры"));
  }
  // The rows are numbered from 0 on screen, so grid row 1 shows 0 in both grids.
  for (int row = 1; row <= kHeaderRows; ++row) ui::SetCell(StringGrid1, 0, row, QString::number(row - 1));
  for (int row = 1; row <= kAdvertisingRows; ++row) ui::SetCell(StringGrid2, 0, row, QString::number(row - 1));
  // Every activation puts this parameter into all rows and so replaces the choices made by
  // clicking; the texts in column 1 are kept.
  const QString param = settings::ParamForHeadFoot(HeadFootParam);
  for (int row = 1; row <= kAdvertisingRows; ++row) ui::SetCell(StringGrid2, 2, row, param);
  for (int row = 1; row <= kHeaderRows; ++row) ui::SetCell(StringGrid1, 2, row, param);

  int err = 0;
  qzlink::TReply* reply = qzlink::GetRegistratorParams(session::DefaultAccessPasswordCp1251(), &err);
  // Stored before any test, so LastReply may be null here; the expression below tests for that
  // first.
  session::State().LastReply = reply;
  // A reply that failed its checksum or never came reads as one without the field.
  const bool narrow = reply != nullptr && session::ReplyCarriesData(*reply) && reply->FieldCount >= 4 &&
                      session::NarrowPaperOf(*reply);
  Label5->setText(session::PaperWarning(narrow));
  // Without a usable reply narrow is false, so the width is the model's value for paper that is
  // not narrow.
  Label6->setText(QString::number(session::LineWidthForModel(session::ConnectedModel(), narrow)));
}

void TForm11::SelectCell(QTableWidget* grid, int ACol, int ARow, bool& CanSelect) {
  // Only the parameter cells of the line rows react; for other cells CanSelect keeps the value the
  // caller gave it.
  if (ARow < 1 || ACol != 2) return;
  CanSelect = false;
  // Each click moves one step round the cycle: not written, single width, double width and back.
  ui::SetCell(grid, 2, ARow, settings::NextParam(ui::Cell(grid, 2, ARow)));
  grid->clearSelection();
}

void TForm11::StringGrid1SelectCell(int ACol, int ARow, bool& CanSelect) {
  SelectCell(StringGrid1, ACol, ARow, CanSelect);
}

void TForm11::StringGrid2SelectCell(int ACol, int ARow, bool& CanSelect) {
  SelectCell(StringGrid2, ACol, ARow, CanSelect);
}

// The limit depends on the parameter of the same row, so a text can be dark green as single width
// and red as double width. The colour is only a warning and nothing is cut.
void TForm11::Count(QTableWidget* grid, QLineEdit* counter, int ARow, const QString& Value) {
  const int n = static_cast<int>(Value.size());
  counter->setText(QString::number(n));
  QPalette palette = counter->palette();
  const bool over = settings::CounterIsOver(n, LineWidth, ui::Cell(grid, 2, ARow));
  palette.setColor(QPalette::Text, over ? QColor(Qt::red) : QColor(Qt::darkGreen));
  counter->setPalette(palette);
}

// Opening a cell and typing in it lead to the same count, in Edit2 for the header and in Edit3 for
// the advertising lines.
void TForm11::StringGrid1GetEditText(int, int ARow, const QString& Value) { Count(StringGrid1, Edit2, ARow, Value); }
void TForm11::StringGrid1SetEditText(int, int ARow, const QString& Value) { Count(StringGrid1, Edit2, ARow, Value); }
void TForm11::StringGrid2GetEditText(int, int ARow, const QString& Value) { Count(StringGrid2, Edit3, ARow, Value); }
void TForm11::StringGrid2SetEditText(int, int ARow, const QString& Value) { Count(StringGrid2, Edit3, ARow, Value); }

void TForm11::Button5Click() {
  for (int i = 0; i < kHeaderRows; ++i) centreBoxes_[i]->setChecked(true);
}

void TForm11::Button6Click() {
  for (int i = 0; i < kHeaderRows; ++i) centreBoxes_[i]->setChecked(false);
}

void TForm11::Button8Click() {
  // The advertising boxes follow the ten header boxes in the shared array, so the loop runs from
  // 10 to 13.
  for (int i = kHeaderRows; i < kHeaderRows + kAdvertisingRows; ++i) centreBoxes_[i]->setChecked(true);
}

void TForm11::Button7Click() {
  for (int i = kHeaderRows; i < kHeaderRows + kAdvertisingRows; ++i) centreBoxes_[i]->setChecked(false);
}

// Empties the cells on screen only; the register's lines change when Button2Click runs.
void TForm11::Button3Click() {
  for (int row = 1; row <= kHeaderRows; ++row) ui::SetCell(StringGrid1, 1, row, QString());
}

void TForm11::Button4Click() {
  for (int row = 1; row <= kAdvertisingRows; ++row) ui::SetCell(StringGrid2, 1, row, QString());
}

void TForm11::ComboBox1Change() {
  const int index = ComboBox1->currentIndex();
  if (index < 0) return;
  Button2->setEnabled(true);
  // CheckBox1 decides whether empty lines are skipped, which matters only for programming, the
  // entries 0 to 2.
  CheckBox1->setEnabled(index <= 2);
}

TForm11::Group TForm11::Header() const {
  return {StringGrid1, 0, kHeaderRows, centreBoxes_, QStringLiteral("Заголовок.\n  Строка ")};
}

TForm11::Group TForm11::Advertising() const {
  // The pointer starts at the eleventh box, so centre[row - 1] fits the grid row in both groups.
  return {StringGrid2, kFirstAdvertisingLine, kAdvertisingRows, centreBoxes_ + kHeaderRows,
          QStringLiteral("Рекламный текст.\n  Строка ")};
}

int TForm11::ShownNumber(const Group& g, int row, Action action) {
  // Advertising lines are numbered as on screen when programming, as the register
  // numbers them when clearing or reading.
  if (g.firstLine == kFirstAdvertisingLine && action == Action::Program) return row - 1;
  // For the second advertising row the message says 1 when programming, but 10 + 2 - 1 = 11 when
  // clearing or reading.
  return g.firstLine + row - 1;
}

// Gives the bytes to send, or none for a line to be skipped: one marked as not written, or an
// empty one while CheckBox1 is ticked. CheckGroup and RunGroup both call it, so what is checked is
// what is sent.
std::optional<std::string> TForm11::ProgramText(const Group& g, int row, int width) const {
  const std::optional<int> flag = settings::WidthFlagOf(ui::Cell(g.grid, 2, row));
  if (!flag) return std::nullopt;
  const QString text = ui::Cell(g.grid, 1, row);
  if (text.isEmpty() && CheckBox1->isChecked()) return std::nullopt;
  std::string bytes = platform::ToCp1251(text);
  // A width flag of 1 makes CenterLine work with half as many characters per line.
  if (g.centre[row - 1]->isChecked()) bytes = settings::CenterLine(std::move(bytes), width, *flag == 1);
  return bytes;
}

// Refuses a text with a control character or one that would not fit the frame before
// anything is sent. A ';' belongs to the line's text.
bool TForm11::CheckGroup(const Group& g, Action action, int width, const std::string& password) const {
  // Reading and clearing send no text from the grid, so there is nothing to check.
  if (action != Action::Program) return true;
  for (int row = 1; row <= g.rows; ++row) {
    const std::optional<std::string> text = ProgramText(g, row, width);
    if (!text) continue;
    const int line = g.firstLine + row - 1;
    const QString field = (line < kFirstAdvertisingLine ? QStringLiteral("Заголовок чека, строка ")
                                                         : QStringLiteral("Рекламный текст, строка ")) +
                          QString::number(row - 1);
    // The prepared bytes are converted back, so the check sees the text after trimming and
    // centring.
    if (!session::CheckText(platform::FromCp1251(*text), field)) return false;
    const std::string head = platform::FormatC("%s;%i;", password.c_str(), line);
    const int room = static_cast<int>(qzlink::kMaxRequestData) - static_cast<int>(head.size()) - 3;
    if (static_cast<int>(text->size()) <= room) continue;
    // A long password can make the room negative, so the message shows at least 0.
    ui::ShowMessage(session::TooLongMessage(field, std::max(room, 0)));
    return false;
  }
  return true;
}

// Runs one group row by row. A failure returns at once, so the lines before it stay as programmed,
// cleared or read, and the caller does not start the next group.
bool TForm11::RunGroup(const Group& g, Action action, int width, const std::string& password) {
  for (int row = 1; row <= g.rows; ++row) {
    const int line = g.firstLine + row - 1;
    const QString heading = g.title + QString::number(ShownNumber(g, row, action)) + QStringLiteral(" :\n  ");
    int err = 0;
    qzlink::TReply* reply = nullptr;
    if (action == Action::Read) {
      reply = qzlink::GetHeaderFooter(password, line, &err);
      if (!session::KeepReply(reply, err)) return false;
      // A reply that failed its checksum or never came carries no text: the cell keeps its own.
      if (session::ReplyCarriesData(*reply)) ui::SetCell(g.grid, 1, row, platform::FromCp1251(reply->Field(0)));
      Edit4->setText(session::ResultCodeText(*reply));
      if (!session::JudgeReply(*reply, heading)) return false;
      // The width field may be absent. A first character of 0 or 1 sets the parameter, and any
      // other leaves the cell as it is.
      if (reply->FieldCount > 1) {
        const std::string_view flag = reply->Field(1);
        if (!flag.empty() && flag[0] == '0') ui::SetCell(g.grid, 2, row, settings::SingleWidthText());
        if (!flag.empty() && flag[0] == '1') ui::SetCell(g.grid, 2, row, settings::DoubleWidthText());
      }
      // Reading ends here, before the parameter is looked at, so rows marked as not written are
      // read too.
      continue;
    }
    const std::optional<int> flag = settings::WidthFlagOf(ui::Cell(g.grid, 2, row));
    // A row marked as not written is left alone both when programming and when clearing.
    if (!flag) continue;
    // Stays empty for clearing: the line is then sent without text but with the row's width flag.
    std::string text;
    if (action == Action::Program) {
      const std::optional<std::string> prepared = ProgramText(g, row, width);
      if (!prepared) continue;
      text = *prepared;
    }
    reply = qzlink::SetHeaderFooter(password, line, text, *flag, &err);
    if (!session::KeepReply(reply, err)) return false;
    Edit4->setText(session::ResultCodeText(*reply));
    if (!session::JudgeReply(*reply, heading)) return false;
  }
  return true;
}

void TForm11::Button2Click() {
  const int item = ComboBox1->currentIndex();
  if (item < 0) return;
  if (!session::CheckParam(Edit1->text(), kPasswordField)) return;
  const int width = static_cast<int>(platform::ParseIntLenient(Label6->text()));
  const std::string password = platform::ToCp1251(Edit1->text());
  // The list holds three entries per action: 0 to 2 program, 3 to 5 read and the rest clear. Entry
  // 5 gives 5 % 3 = 2, so it reads the advertising lines only.
  const bool program = item <= 2, read = item >= 3 && item <= 5;
  const int kind = item % 3;  // 0 both groups, 1 header, 2 advertising
  const bool header = kind != 2, advertising = kind != 1;
  const Action action = program ? Action::Program : read ? Action::Read : Action::Clear;
  std::vector<Group> groups;
  if (header) groups.push_back(Header());
  if (advertising) groups.push_back(Advertising());
  // All groups are checked before the first one runs, so a bad advertising line also keeps the
  // header from being sent.
  for (const Group& g : groups)
    if (!CheckGroup(g, action, width, password)) return;
  for (const Group& g : groups)
    if (!RunGroup(g, action, width, password)) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm11::Button1Click() { close(); }

#include "moc_header_lines_window.cpp"

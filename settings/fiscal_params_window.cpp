// Fiscal-parameters window: the tax grid and its popup menus, and reading the serial
// number (42h), fiscal number (44h), ID and tax numbers (46h) and tax rates (48h).
#include "settings/fiscal_params_window.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>

#include "link/reply.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "settings/fiscal_edits.h"
#include "settings/tax_table.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/grid.h"
#include "ui/presenter.h"

// Builds the tax grid with its two context menus and fills grid and edits from the connected
// register. The constructor creates the menu items once, while FormActivate rebuilds the group
// rows only when the connected tax-group count differs from TaxGridGroupCount. A left click steps
// the text of a type or linked-group cell, and a right click stores the cell in PopupCol and
// PopupRow for the menu handlers. Button1Click reads the numbers first, then one group after
// another, and stops at the first failure. The cells hold display texts, not codes, so programming
// has to translate them back.
TForm37* Form37 = nullptr;

namespace {

// One width per column: SetUpGrid indexes this array with 0 to 5, so a new column needs an entry
// here too.
constexpr int kColumnWidths[] = {64, 80, 194, 84, 103, 163};

// A popup item; its tag is the tax-type code or the linked-group entry it stands for.
QAction* MakeItem(QObject* owner, const char* name, const QString& caption, int tag) {
  auto* item = new QAction(caption, owner);
  item->setObjectName(QString::fromLatin1(name));
  item->setData(tag);
  return item;
}

}  // namespace

// The order matters: setupUi creates the widgets, the two menu steps create the actions, and
// ConnectHandlers comes last because it connects both.
TForm37::TForm37(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit4);
  // The numbers read from the register are shown whole, whatever their length.
  for (QLineEdit* number : {Edit2, Edit15, Edit3, Edit1}) ui::ShowTextFromStart(number);
  setObjectName(QStringLiteral("Form37"));
  setWindowFlags(status::kToolWindowFlags);
  Edit8->setText(session::DefaultAccessPassword());
  CreateTypeMenu();
  CreateLinkMenu();
  SetUpGrid();
  ConnectHandlers();
}

// PopupMenu1: one item per tax type, tagged with its code.
void TForm37::CreateTypeMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // The code passed here decides the caption, not the number in the object name: N4 is code 3
  // while N21 is code 4.
  N1 = TypeItem("N1", 0);
  N2 = TypeItem("N2", 1);
  N3 = TypeItem("N3", 2);
  N4 = TypeItem("N4", 3);
  N21 = TypeItem("N21", 4);
  N22 = TypeItem("N22", 5);
  N23 = TypeItem("N23", 6);
  N24 = TypeItem("N24", 7);
  N5 = TypeItem("N5", 8);
  N6 = TypeItem("N6", 9);
  N17 = TypeItem("N17", 10);
  N18 = TypeItem("N18", 11);
  N19 = TypeItem("N19", 12);
}

// PopupMenu2: "no linked group" and one item per tax group letter.
void TForm37::CreateLinkMenu() {
  PopupMenu2 = new QMenu(this);
  PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
  // These items are only created and stored here. BuildGrid puts them into the menu, because how
  // many are offered depends on the number of tax groups.
  N7 = LinkItem("N7", 0);
  N8 = LinkItem("N8", 1);
  N9 = LinkItem("N9", 2);
  N10 = LinkItem("N10", 3);
  N11 = LinkItem("N11", 4);
  N12 = LinkItem("N12", 5);
  N13 = LinkItem("N13", 6);
  N14 = LinkItem("N14", 7);
  N15 = LinkItem("N15", 8);
  N16 = LinkItem("N16", 9);
}

// The tax grid: six columns, the title row and the number column fixed.
void TForm37::SetUpGrid() {
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  ui::SetColCount(StringGrid1, 6);
  // Only the title row exists until the first activation builds the group rows.
  ui::SetRowCount(StringGrid1, 1);
  ui::SetFixed(StringGrid1, 1, 1);
  for (int col = 0; col < 6; ++col) StringGrid1->setColumnWidth(col, kColumnWidths[col]);
}

void TForm37::ConnectHandlers() {
  ui::OnSelectCell(StringGrid1, [this](int col, int row, bool& canSelect) { StringGrid1SelectCell(col, row, canSelect); });
  connect(StringGrid1, &QWidget::customContextMenuRequested, this, &TForm37::StringGrid1ContextPopup);
  connect(N1, &QAction::triggered, this, &TForm37::N1Click);
  connect(N2, &QAction::triggered, this, &TForm37::N2Click);
  connect(N3, &QAction::triggered, this, &TForm37::N3Click);
  connect(N4, &QAction::triggered, this, &TForm37::N4Click);
  connect(N21, &QAction::triggered, this, &TForm37::N21Click);
  connect(N22, &QAction::triggered, this, &TForm37::N22Click);
  connect(N23, &QAction::triggered, this, &TForm37::N23Click);
  connect(N24, &QAction::triggered, this, &TForm37::N24Click);
  connect(N5, &QAction::triggered, this, &TForm37::N5Click);
  connect(N6, &QAction::triggered, this, &TForm37::N6Click);
  connect(N17, &QAction::triggered, this, &TForm37::N17Click);
  connect(N18, &QAction::triggered, this, &TForm37::N18Click);
  connect(N19, &QAction::triggered, this, &TForm37::N19Click);
  // One handler serves all ten actions, so each connection captures its own item by value and
  // N7Click tells them apart by the tag.
  for (QAction* item : linkItems_) connect(item, &QAction::triggered, this, [this, item] { N7Click(item); });
  connect(Button1, &QPushButton::clicked, this, &TForm37::Button1Click);
  connect(Button4, &QPushButton::clicked, this, &TForm37::Button4Click);
  // Button5Click is defined in fiscal_programming.cpp.
  connect(Button5, &QPushButton::clicked, this, &TForm37::Button5Click);
}

// The caption comes from the same table as the grid's type cells, so a menu text can be copied
// into a cell as it is. PopupMenu1 must already exist, and the order of the calls is the order of
// the menu.
QAction* TForm37::TypeItem(const char* name, int code) {
  QAction* item = MakeItem(this, name, settings::TaxTypeName(code), code);
  PopupMenu1->addAction(item);
  return item;
}

// Tag 0 means no linked group and tag t means group t - 1, so tag 3 takes its caption from
// LinkedGroupText(2). The tag is also the index into linkItems_ and must stay within 0 to 9.
QAction* TForm37::LinkItem(const char* name, int tag) {
  QAction* item = MakeItem(this, name, tag == 0 ? settings::NoLinkedGroup() : settings::LinkedGroupText(tag - 1), tag);
  linkItems_[static_cast<size_t>(tag)] = item;
  return item;
}

// Derived from the stored count on every call, so the handlers and the built rows agree. Before
// the first build the count taken is 0.
int TForm37::GridGroups() const { return settings::ShownTaxGroupCount(TaxGridGroupCount.value_or(0)); }

void TForm37::FormActivate() {
  // This runs before the early return below, so the highest type code and the three optional items
  // follow the connected model even when the grid is kept.
  MaxTaxTypeCode = settings::MaxTaxTypeCodeFor(session::ConnectedModel());
  // N17 to N19 carry the codes 10 to 12 and are offered only when the model's highest code is 12.
  for (QAction* item : {N17, N18, N19}) item->setVisible(MaxTaxTypeCode == 12);
  const int count = session::ConnectedTaxGroupCount();
  // An unchanged count keeps the rows with whatever was read or typed into them; a different count
  // resets every row to its defaults.
  if (TaxGridGroupCount && *TaxGridGroupCount == count) return;
  BuildGrid(count);
}

void TForm37::BuildGrid(int taxGroupCount) {
  // Stored first, because GridGroups on the next line computes from it.
  TaxGridGroupCount = taxGroupCount;
  const int groups = GridGroups();
  const QSignalBlocker blocker(StringGrid1);
  // The current cell is dropped before the row count changes, so it cannot refer to a row that is
  // about to go.
  StringGrid1->setCurrentCell(-1, -1);
  ui::SetRowCount(StringGrid1, groups + 1);

  // The items belong to the window and not to the menu, so clear() only detaches them and they can
  // be added again. With 4 groups the tags 0 to 4 are added, five entries in all.
  PopupMenu2->clear();
  for (int tag = 0; tag <= groups; ++tag) PopupMenu2->addAction(linkItems_[static_cast<size_t>(tag)]);

  const QStringList headers = {QStringLiteral("#"),           QStringLiteral("Налог"),
                               QStringLiteral("Тип налога"),  QStringLiteral("Ставка налога"),
                               QStringLiteral("Наименование"), QStringLiteral("Связанная налоговая группа")};
  for (int col = 0; col < headers.size(); ++col) ui::SetCell(StringGrid1, col, 0, headers.at(col));
  const QStringList& letters = settings::TaxGroupLetters();
  for (int g = 0; g < groups; ++g) {
    const int row = g + 1;
    ui::SetCell(StringGrid1, 0, row, QString::number(g));
    ui::SetCell(StringGrid1, 1, row, QStringLiteral("Налог ") + letters.at(g));
    // Defaults until a read replaces them: groups 0 and 1 start with type 1 and the others with
    // type 0, while only group 0 starts with the rate 20.00.
    ui::SetCell(StringGrid1, 2, row, settings::TaxTypeName(g < 2 ? 1 : 0));
    ui::SetCell(StringGrid1, 3, row, g == 0 ? QStringLiteral("20.00") : QStringLiteral("0.00"));
    ui::SetCell(StringGrid1, 4, row, QStringLiteral("ПДВ_") + letters.at(g));
    ui::SetCell(StringGrid1, 5, row, settings::NoLinkedGroup());
    // The group name, the type and the linked group are never typed in.
    for (int col : {1, 2, 5}) StringGrid1->item(row, col)->setFlags(Qt::ItemIsEnabled);
  }
}

void TForm37::StringGrid1SelectCell(int col, int row, bool& canSelect) {
  // In the type and linked-group columns a click changes the value instead of selecting: the text
  // moves to its successor and the selection is refused.
  if (row >= 1 && row <= GridGroups() && (col == 2 || col == 5)) {
    const QString text = ui::Cell(StringGrid1, col, row);
    ui::SetCell(StringGrid1, col, row,
                col == 2 ? settings::NextTaxType(text, MaxTaxTypeCode)
                         : settings::NextLinkedGroup(text, row, GridGroups()));
    canSelect = false;
    return;
  }
  // Columns 2 and 5 of the group rows were handled above, which leaves the rate and the name
  // selectable. The title row and the first two columns are refused.
  canSelect = row >= 1 && col > 1;
}

void TForm37::StringGrid1ContextPopup(const QPoint& pos) {
  const QModelIndex index = StringGrid1->indexAt(pos);
  const int col = index.column();
  const int row = index.row();
  // The title row and a click outside the cells open no menu.
  if (!index.isValid() || row < 1 || row > GridGroups()) return;
  QMenu* menu = nullptr;
  if (col == 2) {
    menu = PopupMenu1;
  } else if (col == 5) {
    // Group g sits in row g + 1 and its menu tag is g + 1 as well, so the entry whose tag equals
    // the row is the group itself and is disabled. In row 3 that is tag 3, the group with index 2.
    // The other entries are enabled again because all rows share the same items.
    for (int tag = 0; tag <= GridGroups(); ++tag) linkItems_[static_cast<size_t>(tag)]->setEnabled(tag != row);
    menu = PopupMenu2;
  } else {
    return;
  }
  // popup() returns without waiting for a choice, so the cell has to be remembered before the menu
  // opens; the item's handler runs later and writes to it.
  PopupCol = col;
  PopupRow = row;
  menu->popup(StringGrid1->viewport()->mapToGlobal(pos));
}

// Writes to the cell of the last right click, so it is meaningful only after
// StringGrid1ContextPopup has set PopupCol and PopupRow.
void TForm37::SetPopupCell(const QString& text) { ui::SetCell(StringGrid1, PopupCol, PopupRow, text); }

// The type handlers copy the item's caption into the cell. TakeTaxRows later looks that text up to
// get the code back, so captions and table texts must stay identical.
void TForm37::N1Click() { SetPopupCell(N1->text()); }
void TForm37::N2Click() { SetPopupCell(N2->text()); }
void TForm37::N3Click() { SetPopupCell(N3->text()); }
void TForm37::N4Click() { SetPopupCell(N4->text()); }
void TForm37::N21Click() { SetPopupCell(N21->text()); }
void TForm37::N22Click() { SetPopupCell(N22->text()); }
void TForm37::N23Click() { SetPopupCell(N23->text()); }
void TForm37::N24Click() { SetPopupCell(N24->text()); }
void TForm37::N5Click() { SetPopupCell(N5->text()); }
void TForm37::N6Click() { SetPopupCell(N6->text()); }
void TForm37::N17Click() { SetPopupCell(N17->text()); }
void TForm37::N18Click() { SetPopupCell(N18->text()); }
void TForm37::N19Click() { SetPopupCell(N19->text()); }

// The text is built from the tag: tag 4 writes LinkedGroupText(3), tag 0 the text for no linked
// group.
void TForm37::N7Click(QAction* item) {
  const int tag = item->data().toInt();
  SetPopupCell(tag == 0 ? settings::NoLinkedGroup() : settings::LinkedGroupText(tag - 1));
}

void TForm37::Button1Click() {
  if (!session::CheckParam(Edit8->text(), settings::kPasswordField)) return;
  const std::string password = platform::ToCp1251(Edit8->text());
  // Replaces the code left by an earlier run, which could otherwise be taken for the result of
  // this one.
  Edit4->setText(QStringLiteral("0000"));
  // A failure ends the run without the success message, but the edits and rows filled before it
  // keep their new values.
  if (!ReadNumbers(password)) return;
  for (int g = 0; g < GridGroups(); ++g)
    if (!ReadTaxGroup(password, g)) return;
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Each reply passes KeepReply before it is dereferenced; the short-circuit || keeps JudgeNamed
// from running on a reply that was not kept. Each edit is filled before the next command is sent.
bool TForm37::ReadNumbers(const std::string& password) {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetSerialNumber(password, &err);
  if (!session::KeepReply(reply, err) || !settings::JudgeNamed(*reply, Edit4, "GetSerialNumber")) return false;
  settings::SetWholeText(Edit2, platform::FromCp1251(reply->Field(0)));

  reply = qzlink::GetFiscalNumber(password, &err);
  if (!session::KeepReply(reply, err) || !settings::JudgeNamed(*reply, Edit4, "GetFiscalNumber")) return false;
  settings::SetWholeText(Edit15, platform::FromCp1251(reply->Field(0)));

  // One reply carries both numbers: field 0 is the ID number and field 1 the tax number, each with
  // its own conversion.
  reply = qzlink::GetTaxIdNumber(password, &err);
  if (!session::KeepReply(reply, err) || !settings::JudgeNamed(*reply, Edit4, "GetTaxIdNumber")) return false;
  settings::SetWholeText(Edit3, settings::IdNumberFromField(platform::FromCp1251(reply->Field(0))));
  settings::SetWholeText(Edit1, settings::TaxNumberFromField(platform::FromCp1251(reply->Field(1))));
  return true;
}

bool TForm37::ReadTaxGroup(const std::string& password, int group) {
  int err = 0;
  qzlink::TReply* reply = qzlink::GetTaxes(password, group, &err);
  if (!session::KeepReply(reply, err)) return false;
  const int row = group + 1;
  // Shown before the reply is judged, so the code of a refused reply stays visible beside the
  // message.
  Edit4->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, ui::Cell(StringGrid1, 1, row) + QStringLiteral(": \n  "))) return false;
  // Reply fields are type, rate, name and linked group in this order. A type or linked group that
  // is not a decimal integer leaves its cell empty.
  const std::optional<long long> type = settings::DecimalField(reply->Field(0));
  const std::optional<long long> linked = settings::DecimalField(reply->Field(3));
  ui::SetCell(StringGrid1, 2, row, type ? settings::TaxTypeName(*type) : QString());
  ui::SetCell(StringGrid1, 3, row, platform::FromCp1251(reply->Field(1)));
  ui::SetCell(StringGrid1, 4, row, platform::FromCp1251(reply->Field(2)));
  // The reply holds a group index, not a menu tag, so nothing is subtracted: index 2 here is the
  // entry with tag 3 in PopupMenu2.
  ui::SetCell(StringGrid1, 5, row, linked ? settings::LinkedGroupText(*linked) : QString());
  return true;
}

void TForm37::Button4Click() { close(); }

#include "moc_fiscal_params_window.cpp"

// The fiscal-parameters window against the simulator: the tax grid as activation builds
// it, the cycling and popup menus of its cells, and reading the numbers and tax rates.
#include "fiscal_fixture.h"

#include <QKeyEvent>
#include <QStyle>

namespace windowtest {
namespace {

// Checks how the fiscal window builds its tax grid, lets cells be changed by click, key and popup,
// and fills itself from the register. Connect comes before a showing, because activation takes the
// group count and model from the main window. Row 0 holds the headers, so group g sits in row g +
// 1. Reading sends 42h, 44h and 46h, then one 48h per group, and the first failure ends it. Type
// codes and linked indexes in the replies are turned into the texts that the grid shows.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The position is the group index: 0 is "А" and 8 is "Ї", the last group that has a letter.
const char* const kLetters[] = {"А", "Б", "В", "Г", "Д", "Є", "Ж", "И", "Ї"};

using FiscalParamsWindowTest = FiscalWindowTest;

TEST_F(FiscalParamsWindowTest, ControlsAndTexts) {
  EXPECT_EQ(Form37->windowTitle(), U("Программирование фискальных параметров"));
  EXPECT_TRUE(Form37->windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(Form37->Label2->text(), U("Заводской номер регистратора:"));
  EXPECT_EQ(Form37->Label3->text(), U("Регистрационный номер РРО:"));
  EXPECT_EQ(Form37->Label15->text(), U("(ІД)"));
  EXPECT_EQ(Form37->Label16->text(), U("(ПН)"));
  EXPECT_EQ(Form37->Label13->text(), U("Фискальный номер:"));
  EXPECT_EQ(Form37->Label11->text(), U("Пароль:"));
  EXPECT_EQ(Form37->Label1->text(), U("Код ошибки:"));
  EXPECT_EQ(Form37->Button1->text(), U("Прочитать"));
  EXPECT_EQ(Form37->Button5->text(), U("Запрограммировать"));
  EXPECT_EQ(Form37->Button4->text(), U("Закрыть"));
  EXPECT_TRUE(Form37->Edit2->isReadOnly());
  EXPECT_TRUE(Form37->Edit4->isReadOnly());
  EXPECT_EQ(Form37->Edit4->text(), U("0000"));
  EXPECT_EQ(Form37->Edit3->maxLength(), 12);
  EXPECT_EQ(Form37->Edit1->maxLength(), 12);
  EXPECT_EQ(Form37->Edit15->maxLength(), 10);
  EXPECT_EQ(Form37->Edit3->toolTip(), U("Идентификационный номер"));
  EXPECT_EQ(Form37->Edit1->toolTip(), U("Налоговый номер"));
  EXPECT_EQ(Form37->Edit8->text(), QString::fromLatin1(kPassword));
  EXPECT_EQ(Form37->Edit8->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form37->Edit8->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form37->Edit8), '*');
  const char* const types[] = {"Налог запрещен", "Вложенный", "Наложенный", "Группа не облагаемая налогом",
                               "Вложенный 2", "Наложенный 2", "Налог 2  Вложенный +", "Налог 2  Наложенный +",
                               "Акцизный сбор (влож)", "Акцизный сбор (налож)", "Вложенный комиссионный",
                               "Наложенный комиссионный", "Не облагаемый налогом комиссионный"};
  // Ordered by tax type code, not by item number: code 4 is N21 and code 8 is N5. The same codes
  // travel in 47h and 48h.
  QAction* const typeItems[] = {Form37->N1,  Form37->N2,  Form37->N3,  Form37->N4,  Form37->N21,
                                Form37->N22, Form37->N23, Form37->N24, Form37->N5,  Form37->N6,
                                Form37->N17, Form37->N18, Form37->N19};
  for (int code = 0; code < 13; ++code) EXPECT_EQ(typeItems[code]->text(), U(types[code])) << code;
  EXPECT_EQ(Form37->PopupMenu1->actions().size(), 13);
  EXPECT_EQ(Form37->N7->text(), U("Отсутствует"));
  EXPECT_EQ(Form37->N16->text(), U("Ї"));
  const int widths[] = {64, 80, 194, 84, 103, 163};
  for (int col = 0; col < 6; ++col) EXPECT_EQ(Form37->StringGrid1->columnWidth(col), widths[col]);
}

TEST_F(FiscalParamsWindowTest, ActivationBuildsOneRowPerTaxGroupWithTheDefaults) {
  // The count changes from pass to pass, so every showing here has to build the grid anew.
  for (int groups : {1, 5, 9}) {
    SCOPED_TRACE(groups);
    Connect(groups);
    ShowModal(Form37, [&] {
      ASSERT_EQ(ui::RowCount(Form37->StringGrid1), groups + 1);
      EXPECT_EQ(Row(0), (QStringList{U("#"), U("Налог"), U("Тип налога"), U("Ставка налога"), U("Наименование"),
                                     U("Связанная налоговая группа")}));
      for (int g = 0; g < groups; ++g) {
        const QString letter = U(kLetters[g]);
        // Group 0 gives "0", "Налог А", "Вложенный", "20.00", "ПДВ_А"; group 2 gives "2", "Налог
        // В", "Налог запрещен", "0.00", "ПДВ_В". Only the first two groups start with an allowed
        // tax, and only the first with a rate above zero.
        EXPECT_EQ(Row(g + 1), (QStringList{QString::number(g), U("Налог ") + letter,
                                           g < 2 ? U("Вложенный") : U("Налог запрещен"),
                                           g == 0 ? U("20.00") : U("0.00"), U("ПДВ_") + letter, U("Отсутствует")}));
      }
      const QList<QAction*> linkItems = Form37->PopupMenu2->actions();
      // One item more than there are groups, for the entry that means no link. With 5 groups the
      // tags run from 0 to 5 in menu order.
      ASSERT_EQ(linkItems.size(), groups + 1);
      for (int tag = 0; tag <= groups; ++tag) EXPECT_EQ(linkItems[tag]->data().toInt(), tag);
      if (groups == 9) SaveScreenshot(Form37, QStringLiteral("Form37"));
    });
  }
  // The defaults come from the window itself, so opening it must not talk to the register.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(FiscalParamsWindowTest, MoreGroupsThanLettersAreBoundedToNineAndNoneShowOnlyTheHeaders) {
  // Twelve groups are cut to the nine letters: nine rows and the header make 10, and the menu has
  // nine letters plus the no-link entry.
  Connect(12);
  ShowModal(Form37, [] {
    EXPECT_EQ(ui::RowCount(Form37->StringGrid1), 10);
    EXPECT_EQ(Form37->PopupMenu2->actions().size(), 10);
    EXPECT_EQ(Cell(1, 9), U("Налог Ї"));
  });
  // With no groups the header row and the no-link entry remain.
  Connect(0);
  ShowModal(Form37, [] {
    EXPECT_EQ(ui::RowCount(Form37->StringGrid1), 1);
    EXPECT_EQ(Form37->PopupMenu2->actions().size(), 1);
  });
}

TEST_F(FiscalParamsWindowTest, TheGridIsKeptForTheSameCountAndRebuiltForAnother) {
  Connect(3);
  ShowModal(Form37, [] {
    // These edits are marks: they must outlive a second showing with the same count and be lost
    // when the count changes.
    ui::SetCell(Form37->StringGrid1, 3, 2, U("7.00"));
    ui::SetCell(Form37->StringGrid1, 5, 1, U("В"));
  });
  ShowModal(Form37, [] {
    EXPECT_EQ(Cell(3, 2), U("7.00"));
    EXPECT_EQ(Cell(5, 1), U("В"));
  });
  Connect(4);
  ShowModal(Form37, [] {
    EXPECT_EQ(ui::RowCount(Form37->StringGrid1), 5);
    // Going from 3 to 4 groups replaces the whole grid, so the edited 7.00 is back to its default
    // and is not carried over.
    EXPECT_EQ(Cell(3, 2), U("0.00"));
    EXPECT_EQ(Cell(5, 1), U("Отсутствует"));
    EXPECT_EQ(Form37->PopupMenu2->actions().size(), 5);
  });
}

// The three commission items hold codes 10 to 12, so the highest code is 12 when they are offered
// and 9 when they are hidden.
TEST_F(FiscalParamsWindowTest, CommissionTypesFollowTheModelAtEveryActivation) {
  Connect(2, U("Velkor eKT-3691"));
  ShowModal(Form37, [] {
    EXPECT_EQ(Form37->MaxTaxTypeCode, 12);
    for (QAction* item : {Form37->N17, Form37->N18, Form37->N19}) EXPECT_TRUE(item->isVisible());
  });
  // The group count stays at 2 and the grid is therefore kept; the menu and the highest code must
  // still follow the new model.
  Connect(2, U("Velkor KT-V57"));
  ShowModal(Form37, [] {
    EXPECT_EQ(Form37->MaxTaxTypeCode, 9);
    for (QAction* item : {Form37->N17, Form37->N18, Form37->N19}) EXPECT_FALSE(item->isVisible());
  });
}

TEST_F(FiscalParamsWindowTest, ClickingTheTypeCellCyclesThroughTheModelsTypes) {
  const struct {
    // The clicks needed equal the number of codes: 0 to 9 makes 10, and 0 to 12 makes 13. The
    // second name lacks the leading word, yet gets the longer list.
    const char* model;
    int clicksToReturn;
  } cases[] = {{"Velkor KT-V57", 10}, {"eKT-3691", 13}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Connect(2, U(c.model));
    ShowModal(Form37, [&] {
      const QString first = Cell(2, 2);
      for (int click = 1; click <= c.clicksToReturn; ++click) {
        ClickCell(2, 2);
        if (click < c.clicksToReturn) {
          // Coming back to the first type before the last click would mean a cycle shorter than
          // the model's list.
          EXPECT_NE(Cell(2, 2), first) << click;
        }
        // The cell never takes the selection.
        EXPECT_NE(Form37->StringGrid1->currentColumn(), 2);
      }
      EXPECT_EQ(Cell(2, 2), first);
      EXPECT_EQ(Cell(2, 1), U("Вложенный"));  // other rows untouched
    });
  }
}

TEST_F(FiscalParamsWindowTest, ClickingTheLinkedCellCyclesThroughTheOtherGroups) {
  Connect(5);
  ShowModal(Form37, [] {
    // Row 2 is group "Б", whose own letter is skipped. From no link the first click goes to "В",
    // then on to "Д", round to "А", then to no link; the sixth click repeats the first.
    QStringList seen;
    for (int click = 0; click < 6; ++click) {
      ClickCell(5, 2);
      seen << Cell(5, 2);
    }
    EXPECT_EQ(seen, (QStringList{U("В"), U("Г"), U("Д"), U("А"), U("Отсутствует"), U("В")}));
    EXPECT_NE(Form37->StringGrid1->currentColumn(), 5);
  });
  // A single group has no other group to link to, so clicks leave the cell as it is.
  Connect(1);
  ShowModal(Form37, [] {
    for (int click = 0; click < 3; ++click) {
      ClickCell(5, 1);
      EXPECT_EQ(Cell(5, 1), U("Отсутствует"));
    }
  });
}

TEST_F(FiscalParamsWindowTest, OnlyTheRateAndNameCellsTakeTheSelection) {
  Connect(3);
  ShowModal(Form37, [] {
    QTableWidget* grid = Form37->StringGrid1;
    ClickCell(3, 1);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 3);
    // Both clicks fall on columns that refuse the selection, so the current cell stays in the rate
    // column.
    ClickCell(1, 2);
    ClickCell(0, 2);
    EXPECT_EQ(grid->currentColumn(), 3);
    ClickCell(4, 3);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 4);
    // The keyboard goes through the same veto: moving left from the rate steps the type on.
    ClickCell(3, 1);
    // The key goes to the grid itself, while the mouse helpers send to its viewport.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(grid, &left);
    EXPECT_EQ(grid->currentColumn(), 3);
    // One step on from the default: row 1 moves from code 1 to code 2.
    EXPECT_EQ(Cell(2, 1), U("Наложенный"));
    // The selection veto and the edit flag are separate: the type and link cells change by click
    // or menu, so the flag is off there.
    EXPECT_TRUE(grid->item(1, 3)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid->item(1, 2)->flags().testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(grid->item(1, 5)->flags().testFlag(Qt::ItemIsEditable));
  });
}

TEST_F(FiscalParamsWindowTest, TypePopupWritesTheChosenTypeIntoItsCell) {
  Connect(3);
  ShowModal(Form37, [] {
    RightClickCell(2, 3);
    EXPECT_TRUE(Form37->PopupMenu1->isVisible());
    // PopupCol and PopupRow hold the cell for which the menu was opened. The actions write to that
    // cell, so both must be set before an item is triggered.
    EXPECT_EQ(Form37->PopupCol, 2);
    EXPECT_EQ(Form37->PopupRow, 3);
    Form37->N23->trigger();
    // Triggering an action in code does not close the menu. It is hidden by hand so that the
    // visibility checks at the end see only what the later right clicks do.
    Form37->PopupMenu1->hide();
    EXPECT_EQ(Cell(2, 3), U("Налог 2  Вложенный +"));
    // The remembered cell outlives the hidden menu, so a second trigger overwrites the same cell.
    Form37->N6->trigger();
    EXPECT_EQ(Cell(2, 3), U("Акцизный сбор (налож)"));
    // Other cells open no menu.
    RightClickCell(3, 3);
    RightClickCell(1, 1);
    EXPECT_FALSE(Form37->PopupMenu1->isVisible());
    EXPECT_FALSE(Form37->PopupMenu2->isVisible());
  });
}

TEST_F(FiscalParamsWindowTest, LinkedPopupDisablesTheRowsOwnLetter) {
  Connect(5);
  ShowModal(Form37, [] {
    RightClickCell(5, 3);
    EXPECT_TRUE(Form37->PopupMenu2->isVisible());
    EXPECT_EQ(Form37->PopupCol, 5);
    EXPECT_EQ(Form37->PopupRow, 3);
    const QList<QAction*> items = Form37->PopupMenu2->actions();
    ASSERT_EQ(items.size(), 6);
    // Row 3 is group "В", whose item is N10; a group must not be linked to itself, and the other
    // five items stay enabled.
    for (QAction* item : items) EXPECT_EQ(item->isEnabled(), item != Form37->N10) << item->text().toStdString();
    EXPECT_EQ(Form37->N10->text(), U("В"));
    Form37->N8->trigger();
    Form37->PopupMenu2->hide();
    EXPECT_EQ(Cell(5, 3), U("А"));
    // Opening the menu for row 1 must also undo the earlier disabling: N10 comes back and N8, the
    // letter "А", goes off.
    RightClickCell(5, 1);
    Form37->PopupMenu2->hide();
    EXPECT_TRUE(Form37->N10->isEnabled());
    EXPECT_FALSE(Form37->N8->isEnabled());
    Form37->N7->trigger();
    EXPECT_EQ(Cell(5, 1), U("Отсутствует"));
    // The last action went to row 1, so the link written to row 3 before it has to stay.
    EXPECT_EQ(Cell(5, 3), U("А"));
  });
}

TEST_F(FiscalParamsWindowTest, ReadFillsTheNumbersAndEveryGroupsRow) {
  Connect(3);
  {
    // The lock ends with this block, before the click makes the register answer requests.
    auto lock = reg_.Lock();
    reg_.State().info.serialNumber = "QZ12345678";
    Fiscal().fiscalNumber = "1234567890";
    Fiscal().idNumber = "123456789012";
    Fiscal().taxNumber = "1234567890123";
    // The fields are type code, rate, name and linked group index, where -1 means no link. Group 1
    // below, with code 5 and link 0, is shown as "Наложенный 2" and "А".
    Fiscal().taxes[0] = {1, "20.00", W("ПДВ_А"), -1};
    Fiscal().taxes[1] = {5, "5.50", W("Акциз"), 0};
    Fiscal().taxes[2] = {2, "7.00", W("ПДВ_В"), 0};
  }
  ShowModal(Form37, [] {
    Form37->Button1->click();
    EXPECT_EQ(Form37->Edit2->text(), U("QZ12345678"));
    EXPECT_EQ(Form37->Edit15->text(), U("1234567890"));
    EXPECT_EQ(Form37->Edit3->text(), U("123456789012"));
    EXPECT_EQ(Form37->Edit1->text(), U("1234567890123"));  // kept whole, one past what may be typed
    EXPECT_EQ(Form37->Edit4->text(), U("0000"));
    EXPECT_EQ(Row(1), (QStringList{U("0"), U("Налог А"), U("Вложенный"), U("20.00"), U("ПДВ_А"), U("Отсутствует")}));
    EXPECT_EQ(Row(2), (QStringList{U("1"), U("Налог Б"), U("Наложенный 2"), U("5.50"), U("Акциз"), U("А")}));
    EXPECT_EQ(Row(3), (QStringList{U("2"), U("Налог В"), U("Наложенный"), U("7.00"), U("ПДВ_В"), U("А")}));
  });
  // A full read gives one message at its end and none per command.
  EXPECT_EQ(presenter_.messages(), QStringList{U("Успешно!")});
  std::vector<uint8_t> cmds;
  std::vector<std::string> data;
  for (const sim::Request& r : Requests()) {
    cmds.push_back(r.cmd);
    data.push_back(r.data);
  }
  // Three single reads and one 48h for each of the 3 groups make six requests.
  EXPECT_EQ(cmds, (std::vector<uint8_t>{0x42, 0x44, 0x46, 0x48, 0x48, 0x48}));
  // The group index in 48h counts from 0 and follows the password.
  EXPECT_EQ(data, (std::vector<std::string>{"135790;", "135790;", "135790;", "135790;0;", "135790;1;", "135790;2;"}));
}

TEST_F(FiscalParamsWindowTest, IdAndTaxNumbersFollowTheSemicolonRulesOf46h) {
  Connect(0);
  // A missing field counts as empty: "123456789012;" and "123456789012;;" give the same result,
  // and even a reply without data is a success.
  const struct {
    const char* data;
    const char* id;
    const char* tax;
  } cases[] = {
      {"123456789012;1234567890;", "123456789012", "1234567890"},
      {"123456789012;;", "123456789012", ""},
      {"123456789012;;;", "123456789012", ""},
      {"123456789012;", "123456789012", ""},
      {";;", "", ""},
      {";", "", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    presenter_.clear();
    Answer(0x46, "0000", c.data);
    ShowModal(Form37, [&] {
      // Old text in both fields shows that an empty value is really written, not just skipped.
      Form37->Edit3->setText(U("old"));
      Form37->Edit1->setText(U("old"));
      Form37->Button1->click();
      EXPECT_EQ(Form37->Edit3->text(), U(c.id));
      EXPECT_EQ(Form37->Edit1->text(), U(c.tax));
    });
    EXPECT_EQ(presenter_.messages(), QStringList{U("Успешно!")});
  }
  // No tax groups: no 48h.
  for (const sim::Request& r : Requests()) EXPECT_NE(r.cmd, 0x48);
}

TEST_F(FiscalParamsWindowTest, TaxCodesAndLinkedIndexesOutsideTheTablesShowAsEmpty) {
  Connect(1);
  // The name table goes further than the model's menu: code 10 is named although this model stops
  // at 9, while 13 and -1 give an empty cell. Linked index 8 is "Ї" even with one group connected;
  // 9, -2 and a missing field give an empty cell, and just -1 means no link.
  const struct {
    const char* data;
    const char* type;
    const char* linked;
  } cases[] = {
      {"10;1.00;K;-1;", "Вложенный комиссионный", "Отсутствует"},  // above the model's codes: still named
      {"13;1.00;K;8;", "", "Ї"},
      {"-1;1.00;K;9;", "", ""},
      {"x;1.00;K;-2;", "", ""},
      {"3;1.00;K;", "Группа не облагаемая налогом", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    Answer(0x48, "0000", c.data);
    ShowModal(Form37, [&] {
      Form37->Button1->click();
      EXPECT_EQ(Cell(2, 1), U(c.type));
      EXPECT_EQ(Cell(5, 1), U(c.linked));
    });
  }
}

// Tells which command of the read fails and how. A null code stands for silence, so codeShown is
// kept apart from it.
struct ReadFailure {
  const char* name;
  uint8_t cmd;
  const char* code;  // nullptr: the register stays silent
  const char* message;
  const char* codeShown;
};

void PrintTo(const ReadFailure& c, std::ostream* os) { *os << c.name; }

class FiscalReadFailureTest : public FiscalWindowTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(FiscalReadFailureTest, TheFirstFailureEndsTheReadingWithItsMessage) {
  const ReadFailure& c = GetParam();
  Connect(3);
  if (c.code) {
    Answer(c.cmd, c.code);
  } else if (c.cmd == 0x42) {
    Silence();
  } else {
    // The command before it is answered, and from then on the register is silent.
    reg_.On(static_cast<uint8_t>(c.cmd - 2), [this](sim::Register& r, const sim::Request&) {
      // Added while the command two below the failing one is handled: for 46h this runs on 44h, so
      // 42h and 44h still get through.
      reg_.AddFault(sim::Fault{sim::Fault::Silence, -1});
      return sim::MakeReply(r, "1;");
    });
  }
  ShowModal(Form37, [&] {
    Form37->Edit2->setText(U("kept"));
    // A value that no case expects: a failed read must replace it, and under silence the field
    // goes to "0000".
    Form37->Edit4->setText(U("9999"));
    Form37->Button1->click();
    EXPECT_EQ(Form37->Edit4->text(), U(c.codeShown));
    // When the serial number itself fails there is nothing to show, so the old text must stay.
    if (c.cmd == 0x42) {
      EXPECT_EQ(Form37->Edit2->text(), U("kept"));
    }
  });
  EXPECT_EQ(presenter_.messages(), QStringList{U(c.message)});
  const std::vector<sim::Request> sent = Requests();
  ASSERT_FALSE(sent.empty());
  // A silent command may be sent more than once, so the test looks at the last command and not at
  // the count.
  EXPECT_EQ(sent.back().cmd, c.cmd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FiscalReadFailureTest,
    ::testing::Values(
        ReadFailure{"SerialRefused", 0x42, "0107", "Ошибка GetSerialNumber!", "0107"},
        ReadFailure{"FiscalRefused", 0x44, "0006", "Ошибка GetFiscalNumber!", "0006"},
        ReadFailure{"IdRefused", 0x46, "0206", "Ошибка GetTaxIdNumber!", "0206"},
        ReadFailure{"SerialSilent", 0x42, nullptr, "Таймаут устройства! GetSerialNumber Ошибка!", "0000"},
        ReadFailure{"IdSilent", 0x46, nullptr, "Таймаут устройства! GetTaxIdNumber Ошибка!", "0000"}),
    [](const ::testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

TEST_F(FiscalParamsWindowTest, A48hFailureNamesTheGroupAndKeepsTheRowsAfterIt) {
  Connect(3);
  {
    auto lock = reg_.Lock();
    Fiscal().taxes[0] = {2, "9.00", "N0", 1};
  }
  reg_.On(0x48, [](sim::Register& r, const sim::Request& q) {
    // Field 0 is the password and field 1 the group index, so group 1 alone is refused.
    if (sim::Fields(q).Int(1) == 1) return sim::MakeReply(r, {}, "0005");
    return sim::MakeReply(r, "2;9.00;N0;1;");
  });
  ShowModal(Form37, [] {
    ui::SetCell(Form37->StringGrid1, 3, 3, U("3.00"));
    Form37->Button1->click();
    EXPECT_EQ(Row(1), (QStringList{U("0"), U("Налог А"), U("Наложенный"), U("9.00"), U("N0"), U("Б")}));
    // Group 1 keeps its default 0.00: the refused reply writes nothing into its row.
    EXPECT_EQ(Cell(3, 2), U("0.00"));
    // Group 2 is never asked for, so the rate put there by hand survives.
    EXPECT_EQ(Cell(3, 3), U("3.00"));
    EXPECT_EQ(Form37->Edit4->text(), U("0005"));
  });
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(U("Налог Б: \n  "))) << presenter_.lastMessage().toStdString();
  // 42h, 44h, 46h, then 48h for groups 0 and 1.
  EXPECT_EQ(Requests().size(), 5u);
}

// A semicolon separates the fields of a command, so one inside the password would shift all the
// fields after it.
TEST_F(FiscalParamsWindowTest, APasswordWithASemicolonSendsNothing) {
  Connect(1);
  ShowModal(Form37, [] {
    Form37->Edit8->setText(U("13;5"));
    Form37->Button1->click();
  });
  EXPECT_TRUE(Requests().empty());
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().contains(U("Пароль")));
}

TEST_F(FiscalParamsWindowTest, TheMenuItemsShowTheirWindows) {
  Form1->N30->trigger();
  Form1->N29->trigger();
  Form1->N32->trigger();
  Form1->IDDEV1->trigger();
  // The order follows the triggers, so two menu items wired to each other's windows would fail
  // here.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{U("Form37"), U("Form15"), U("Form19"), U("Form50")}));
}

}  // namespace
}  // namespace windowtest

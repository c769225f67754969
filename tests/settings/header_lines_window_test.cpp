// The header and advertising lines window against the simulator: activation, the
// parameter click cycle, the counters, centring, the actions, their order and the stop
// at the first failure.
#include "support/window_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>
#include <algorithm>

#include "sim/commands.h"
#include "settings/header_lines.h"
#include "settings/header_lines_window.h"
#include "ui/grid.h"

namespace windowtest {
namespace {

// The tests both set cells to these texts and compare cells with them, so they must match the
// window's parameter texts letter for letter.
const QString kNot = QStringLiteral("не записывать");
const QString kSingle = QStringLiteral("одинарная ширина");
const QString kDouble = QStringLiteral("двойная ширина");

// The values are the indexes of ComboBox1, so their order must follow its items. The three Read
// items must also stay together, since a range test on them picks the command to expect.
enum Item { ProgramAll, ProgramHeader, ProgramAdvertising, ReadAll, ReadHeader, ReadAdvertising, ClearAll, ClearHeader,
            ClearAdvertising };

class HeaderLinesWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form11, std::move(action)); }

  // setCurrentIndex() does not emit activated(), and emits no change signal when the item is
  // already current, so the handler is called directly.
  static void Choose(int item) {
    Form11->ComboBox1->setCurrentIndex(item);
    Form11->ComboBox1Change();
  }
  static void SetParams(QTableWidget* grid, const QString& param) {
    // SetCell() and Cell() take the column before the row, the reverse of ClickCell() and of Qt's
    // own item(row, column). Row 0 holds the titles and is left alone.
    for (int row = 1; row < grid->rowCount(); ++row) ui::SetCell(grid, 2, row, param);
  }
  // Presses and releases the mouse over a cell, as a click does.
  static void ClickCell(QTableWidget* grid, int row, int col) {
    // visualItemRect() gives viewport coordinates, so the events below go to the viewport and not
    // to the grid.
    const QPoint at = grid->visualItemRect(grid->item(row, col)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The held buttons differ between the two events: the left one is down during the press and
      // none is during the release.
      QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &event);
    }
  }
  // The 22h requests' data texts.
  std::vector<std::string> SetLineTexts() {
    // Taking the requests empties the record, and those with other commands are dropped here, so a
    // test can look at one run through this or through LinesOf(), not both.
    std::vector<std::string> out;
    for (const sim::Request& r : TakeRequests())
      if (r.cmd == 0x22) out.push_back(r.data);
    return out;
  }
  // Line numbers in the order sent. Field 0 is the password and field 1 the line, so
  // "135790;4;;1;" gives 4. The field is used unchecked, which suits 22h and 23h but not a command
  // without a number there.
  static std::vector<int> LinesOf(const std::vector<sim::Request>& requests, int cmd) {
    std::vector<int> out;
    for (const sim::Request& r : requests)
      if (r.cmd == cmd) out.push_back(static_cast<int>(*sim::Fields(r).Int(1)));
    return out;
  }
  // Every 22h and 23h fails on one line with a range code.
  void FailLine(int line) {
    // Replaces the handlers of both commands, so a later call moves the failure to another line.
    // The remaining lines succeed without being stored, and a read of them returns the text "t"
    // with flag 0. The line is captured by value because the handler outlives this call.
    for (uint8_t cmd : {0x22, 0x23})
      reg_.On(cmd, [line](sim::Register& r, const sim::Request& q) {
        if (sim::Fields(q).Int(1) == line) return sim::MakeReply(r, {}, sim::FieldRangeCode(2));
        return sim::MakeReply(r, q.cmd == 0x23 ? "t;0;" : "");
      });
  }
};

TEST_F(HeaderLinesWindowTest, ActivationFillsTheGridsAndReadsThePaperWidth) {
  EXPECT_EQ(Form11->windowTitle(), QStringLiteral("Заголовок и рекламный текст"));
  EXPECT_EQ(Form11->Edit1->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form11->Edit1->text(), QString::fromLatin1(kPassword));
  EXPECT_FALSE(Form11->Button2->isEnabled());
  EXPECT_FALSE(Form11->CheckBox1->isEnabled());
  // Nothing is chosen yet, which is why the action button above is disabled.
  EXPECT_EQ(Form11->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(Form11->Label6->text(), QStringLiteral("      "));
  EXPECT_EQ(ui::ColCount(Form11->StringGrid1), 3);
  // One title row and ten header lines; the advertising grid below has one title row and four
  // lines.
  EXPECT_EQ(ui::RowCount(Form11->StringGrid1), 11);
  EXPECT_EQ(ui::RowCount(Form11->StringGrid2), 5);
  EXPECT_TRUE(Form11->StringGrid1->font().fixedPitch());

  // The connection found a wide-paper model; the register now says narrow paper.
  Form1->ModelName = QStringLiteral("Velkor KT-640");
  Form2->ModelRules = session::ModelRulesFor(Form1->ModelName, false);
  Form2->NarrowPaper = false;
  // 2 makes double width the parameter that activation writes into each row.
  Form2->HeadFootParam = 2;
  reg_.State().info.narrowPaper = true;
  // Set before the window is shown, to prove that activation refills the number and parameter
  // columns but leaves the text column alone.
  ui::SetCell(Form11->StringGrid1, 1, 3, QStringLiteral("kept"));
  WithWindow([] {
    EXPECT_EQ(Form11->HeadFootParam, 2);
    EXPECT_EQ(Form11->LineWidth, 48);  // what the connection wrote, before the refresh
    // Label6 already has the width for the narrow paper just read, while LineWidth still holds the
    // earlier 48; the difference is what brings up the notice in Label5.
    EXPECT_EQ(Form11->Label6->text(), QStringLiteral("42"));
    EXPECT_EQ(Form11->Label5->text(), QStringLiteral("Внимание! В параметрах устройства выбрана узкая лента"));
    for (QTableWidget* grid : {Form11->StringGrid1, Form11->StringGrid2}) {
      EXPECT_EQ(ui::Cell(grid, 0, 0), QStringLiteral("Номер"));
      EXPECT_EQ(ui::Cell(grid, 1, 0), QStringLiteral("        Текст"));
      EXPECT_EQ(ui::Cell(grid, 2, 0), QStringLiteral("Параметры"));
      for (int row = 1; row < grid->rowCount(); ++row) {
        EXPECT_EQ(ui::Cell(grid, 0, row), QString::number(row - 1));
        EXPECT_EQ(ui::Cell(grid, 2, row), kDouble);
      }
    }
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 3), QStringLiteral("kept"));
    // From here the window is only dressed for the screenshot; no action is started, so the 28h of
    // the activation stays the only request.
    ui::SetCell(Form11->StringGrid1, 1, 1, QStringLiteral("ООО \"Ромашка\""));
    ui::SetCell(Form11->StringGrid2, 1, 1, QStringLiteral("Спасибо за покупку!"));
    Form11->CheckBox2->setChecked(true);
    SaveScreenshot(Form11, QStringLiteral("Form11"));
  });
  std::vector<sim::Request> sent = TakeRequests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].cmd, 0x28);
  EXPECT_EQ(sent[0].data, std::string(kPassword) + ";");
  EXPECT_TRUE(presenter_.messages().isEmpty());
  // The next showing compares against the width the last activation showed.
  Form2->HeadFootParam = 0;
  WithWindow([] {
    // The width read at the last showing has become the one to compare with.
    EXPECT_EQ(Form11->LineWidth, 42);
    EXPECT_EQ(ui::Cell(Form11->StringGrid2, 2, 4), kNot);
  });
}

// At activation a 28h reply that failed its checksum is no paper flag: it reads as a reply
// without the field (wide paper), like a time-out, and no message is shown.
TEST_F(HeaderLinesWindowTest, ActivationTakesNoPaperFlagFromAFailedReply) {
  Form1->ModelName = QStringLiteral("Velkor KT-640");
  // The register does report narrow paper, so a window that used the damaged reply would show 42
  // instead of 48.
  reg_.State().info.narrowPaper = true;
  for (const sim::Fault::Kind fault : {sim::Fault::BadChecksum, sim::Fault::Silence}) {
    SCOPED_TRACE(static_cast<int>(fault));
    reg_.AddFault(sim::Fault{fault, -1});
    WithWindow([] {
      EXPECT_EQ(Form11->Label6->text(), QStringLiteral("48"));
      EXPECT_EQ(Form11->Label5->text(), QStringLiteral("Внимание! В параметрах устройства выбрана широкая лента"));
    });
    // The showing that follows gets a good reply and brings the width back to 42, so the second
    // fault again meets a change to 48 and its notice.
    reg_.ClearFaults();
    WithWindow([] { EXPECT_EQ(Form11->Label6->text(), QStringLiteral("42")); });
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(HeaderLinesWindowTest, AClickOnTheParameterCyclesItAndNeverSelectsTheCell) {
  WithWindow([] {
    QTableWidget* grid = Form11->StringGrid2;
    // The row starts as not written, so three clicks go once round the cycle and the fourth shows
    // that it starts over.
    const QStringList cycle{kSingle, kDouble, kNot, kSingle};
    for (const QString& next : cycle) {
      ClickCell(grid, 2, 2);
      EXPECT_EQ(ui::Cell(grid, 2, 2), next);
      EXPECT_TRUE(grid->selectedItems().isEmpty());
    }
    // Also confirms the starting value, since this row has not been clicked.
    EXPECT_EQ(ui::Cell(grid, 2, 1), kNot);  // other rows untouched
    ClickCell(grid, 0, 2);                    // the title row stays
    EXPECT_EQ(ui::Cell(grid, 2, 0), QStringLiteral("Параметры"));
    ClickCell(grid, 3, 1);                    // the text column is selected
    ASSERT_EQ(grid->selectedItems().size(), 1);
    EXPECT_EQ(grid->selectedItems()[0]->column(), 1);
    // The last row of the other grid, so the click handling is shown to work for both.
    ClickCell(Form11->StringGrid1, 10, 2);
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 2, 10), kSingle);
  });
}

TEST_F(HeaderLinesWindowTest, TheCounterCountsTheEditedTextAndTurnsRedPastTheWidth) {
  Form2->ModelRules = session::ModelRulesFor(QString(), false);  // 40 characters
  WithWindow([] {
    QTableWidget* grid = Form11->StringGrid1;
    // Each limit is tried at its last permitted length and one past it: 40 and 41 for single
    // width, 20 and 21 for double. A line that is not written still turns red past 40.
    const struct {
      QString param;
      int length;
      bool red;
    } cases[] = {{kSingle, 40, false}, {kSingle, 41, true}, {kNot, 41, true},
                 {kDouble, 20, false}, {kDouble, 21, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.param.toStdString() + " " + std::to_string(c.length));
      ui::SetCell(grid, 2, 2, c.param);
      // One character short, so that the one typed below brings the text to the length under test.
      ui::SetCell(grid, 1, 2, QString(c.length - 1, QLatin1Char('x')));
      // Qt takes the row first here: this is row 2, column 1, the cell just filled through
      // SetCell(grid, 1, 2).
      grid->setCurrentCell(2, 1);
      grid->editItem(grid->item(2, 1));
      auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(2, 1)));
      // Falls back to whatever line edit lives inside the grid when the view does not give one for
      // the index.
      if (editor == nullptr) editor = grid->findChild<QLineEdit*>();
      ASSERT_NE(editor, nullptr);
      // The counter must be right as soon as the editor opens, before a key is pressed.
      EXPECT_EQ(Form11->Edit2->text(), QString::number(c.length - 1));
      // Moves to the end and drops any selection; insert() replaces selected text, and the count
      // would then be 1.
      editor->end(false);
      editor->insert(QStringLiteral("y"));  // typed: the counter follows
      EXPECT_EQ(Form11->Edit2->text(), QString::number(c.length));
      const QColor color = Form11->Edit2->palette().color(QPalette::Text);
      EXPECT_EQ(color == QColor(Qt::red), c.red);
      // The editor is closed and the current cell moved away, so the next row of the table opens a
      // new editor on a changed cell.
      grid->closePersistentEditor(grid->item(2, 1));
      grid->setCurrentCell(2, 0);
    }
  });
}

TEST_F(HeaderLinesWindowTest, CentredLinesGoOutWithLeadingBlanksForTheWidth) {
  const struct {
    const char* model;
    bool narrow;
    int width;
  } widths[] = {{"Velkor BXR-30", false, 32}, {"Velkor KT-380", false, 40}, {"Velkor KT-V57", false, 42}};
  // The model alone sets the width here: the paper flag is false for the three of them.
  for (const auto& w : widths) {
    SCOPED_TRACE(w.width);
    Form1->ModelName = QString::fromLatin1(w.model);
    reg_.State().info.narrowPaper = w.narrow;
    WithWindow([&] {
      ASSERT_EQ(Form11->Label6->text(), QString::number(w.width));
      Form11->Button5Click();
      ui::SetCell(Form11->StringGrid1, 1, 1, QStringLiteral("  ABCDEFGHIJK "));  // 11 after trimming
      ui::SetCell(Form11->StringGrid1, 2, 1, kSingle);
      ui::SetCell(Form11->StringGrid1, 1, 2, QStringLiteral("ABCDEFG"));  // 7
      ui::SetCell(Form11->StringGrid1, 2, 2, kDouble);
      ui::SetCell(Form11->StringGrid1, 1, 3, QStringLiteral(" Не центр "));
      ui::SetCell(Form11->StringGrid1, 2, 3, kSingle);
      // CheckBox4 belongs to row 3. With centring off, that line goes out with its own outer
      // blanks, not even trimmed.
      Form11->CheckBox4->setChecked(false);
      TakeRequests();
      Choose(ProgramHeader);
      Form11->Button2->click();
    });
    // Eleven characters take off 5: widths 32, 40 and 42 give 11, 15 and 16 blanks.
    const std::string single(static_cast<size_t>(w.width / 2 - 5), ' ');
    // At double width a quarter of the width is the middle, and seven characters take off 3: 8 - 3
    // = 5 blanks for 32, and 10 - 3 = 7 for both 40 and 42. The smallest is 5, so the cast to an
    // unsigned type cannot wrap.
    const std::string twice(static_cast<size_t>(w.width / 4 - 3), ' ');
    // Just three requests, because the other rows are still marked as not written.
    EXPECT_EQ(SetLineTexts(), (std::vector<std::string>{"135790;0;" + single + "ABCDEFGHIJK;0;",
                                                        "135790;1;" + twice + "ABCDEFG;1;",
                                                        "135790;2;" + W(" Не центр ") + ";0;"}));
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Успешно!"));
    // Trimming and centring apply to the text being sent, not to the cell.
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 1), QStringLiteral("  ABCDEFGHIJK "));  // the cell keeps its text
  }
}

TEST_F(HeaderLinesWindowTest, ProgrammingSkipsUnwrittenAndEmptyLinesAndReadingBringsThemBack) {
  // Gives each row single width at activation; otherwise they would count as not written and be
  // skipped.
  Form2->HeadFootParam = 1;
  WithWindow([&] {
    for (int row = 1; row <= 10; ++row) ui::SetCell(Form11->StringGrid1, 1, row, QStringLiteral("Строка %1").arg(row - 1));
    for (int row = 1; row <= 4; ++row) ui::SetCell(Form11->StringGrid2, 1, row, QStringLiteral("Реклама %1").arg(row - 1));
    ui::SetCell(Form11->StringGrid1, 2, 2, kNot);      // line 1 skipped
    ui::SetCell(Form11->StringGrid1, 1, 3, QString());  // line 2 empty
    ui::SetCell(Form11->StringGrid2, 2, 4, kDouble);    // line 13 double
    Choose(ProgramAll);
    EXPECT_TRUE(Form11->Button2->isEnabled());
    EXPECT_TRUE(Form11->CheckBox1->isEnabled());
    // With this box on, lines with an empty text are skipped as well.
    Form11->CheckBox1->setChecked(true);
    TakeRequests();
    Form11->Button2->click();
    EXPECT_EQ(LinesOf(TakeRequests(), 0x22), (std::vector<int>{0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    Form11->CheckBox1->setChecked(false);
    Choose(ProgramHeader);
    Form11->Button2->click();
    EXPECT_EQ(LinesOf(TakeRequests(), 0x22), (std::vector<int>{0, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Reading brings every line back, the unwritten ones included.
    Form11->Button3Click();
    Form11->Button4Click();
    // Set to not written, so that the widths found after the reading can only have come from the
    // register.
    SetParams(Form11->StringGrid1, kNot);
    SetParams(Form11->StringGrid2, kNot);
    Choose(ReadAll);
    EXPECT_FALSE(Form11->CheckBox1->isEnabled());
    Form11->Button2->click();
    // Reading ignores the parameter column, so all fourteen lines are asked for.
    EXPECT_EQ(LinesOf(TakeRequests(), 0x23), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 1), QStringLiteral("Строка 0"));
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 2), QString());  // never written
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 3), QString());  // written empty
    EXPECT_EQ(ui::Cell(Form11->StringGrid2, 1, 4), QStringLiteral("Реклама 3"));
    EXPECT_EQ(ui::Cell(Form11->StringGrid2, 2, 4), kDouble);
    EXPECT_EQ(ui::Cell(Form11->StringGrid2, 2, 1), kSingle);
    EXPECT_EQ(ui::Cell(Form11->StringGrid1, 2, 2), kSingle);
    // Clearing sends empty texts with each line's own flag, skipping unwritten lines.
    SetParams(Form11->StringGrid1, kNot);
    ui::SetCell(Form11->StringGrid1, 2, 5, kDouble);
    Choose(ClearAll);
    Form11->Button2->click();
    EXPECT_EQ(SetLineTexts(), (std::vector<std::string>{"135790;4;;1;", "135790;10;;0;", "135790;11;;0;",
                                                        "135790;12;;0;", "135790;13;;1;"}));
  });
  // One message for each of the four actions: two programmings, one reading and one clearing.
  EXPECT_EQ(presenter_.messages(), QStringList(4, QStringLiteral("Успешно!")));
}

TEST_F(HeaderLinesWindowTest, TheFirstFailureStopsEverythingWithItsLineNumber) {
  const struct {
    int item;
    int failingLine;
    std::vector<int> sent;  // lines sent, the failing one last
    const char* heading;
  } cases[] = {
      {ProgramAll, 4, {0, 1, 2, 3, 4}, "Заголовок.\n  Строка 4 :\n  "},
      {ProgramAll, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Рекламный текст.\n  Строка 1 :\n  "},
      {ProgramAdvertising, 13, {10, 11, 12, 13}, "Рекламный текст.\n  Строка 3 :\n  "},
      {ClearAll, 11, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Рекламный текст.\n  Строка 11 :\n  "},
      {ClearHeader, 0, {0}, "Заголовок.\n  Строка 0 :\n  "},
      {ReadAll, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "Рекламный текст.\n  Строка 12 :\n  "},
      {ReadHeader, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Заголовок.\n  Строка 9 :\n  "},
  };
  // With a width in each row no line is skipped for its parameter, so the run does reach the
  // failing one.
  Form2->HeadFootParam = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heading);
    FailLine(c.failingLine);
    presenter_.clear();
    WithWindow([&] {
      TakeRequests();
      Choose(c.item);
      Form11->Button2->click();
    });
    const std::vector<sim::Request> sent = TakeRequests();
    // Programming and clearing both send 22h; only the three reading items send 23h.
    EXPECT_EQ(LinesOf(sent, c.item >= ReadAll && c.item <= ReadAdvertising ? 0x23 : 0x22), c.sent);
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QString::fromUtf8(c.heading))) << presenter_.lastMessage().toStdString();
    // Something must follow the heading, namely the reason for the failure.
    EXPECT_GT(presenter_.lastMessage().size(), QString::fromUtf8(c.heading).size());
    EXPECT_EQ(Form11->Edit4->text(), QString::fromStdString(sim::FieldRangeCode(2)));
    // Stops the test before the pointer is used below.
    ASSERT_NE(Form2->LastReply, nullptr);
    EXPECT_EQ(Form2->LastReply->ErrorCode, sim::FieldRangeCode(2));
  }
}

TEST_F(HeaderLinesWindowTest, ATextTooLongForAFrameOrABadPasswordSendsNothing) {
  Form2->HeadFootParam = 1;
  WithWindow([&] {
    // Drops the 28h sent at activation, so the final check for no requests counts only what the
    // actions sent.
    TakeRequests();
    ui::SetCell(Form11->StringGrid2, 1, 3, QString(220, QLatin1Char('x')));
    Choose(ProgramAll);
    Form11->Button2->click();
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Рекламный текст, строка 2"))) << presenter_.lastMessage().toStdString();
    // Removes the long text, which leaves the password as the only reason for the next refusal.
    ui::SetCell(Form11->StringGrid2, 1, 3, QString());
    Form11->Edit1->setText(QStringLiteral("12;3"));
    Form11->Button2->click();
    EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Пароль")));
    // Reading sends no texts but does send the password, so it is refused as well.
    Choose(ReadAll);
    Form11->Button2->click();
  });
  EXPECT_TRUE(TakeRequests().empty());
  // One refusal for each of the three clicks, and no message of success.
  EXPECT_EQ(presenter_.messages().size(), 3);
}

TEST_F(HeaderLinesWindowTest, ALineWithAControlCharacterIsRefusedBeforeAnythingIsSent) {
  const struct {
    const char* name;
    // QString(QChar(n)) makes a string of exactly one character even for 00h, which would end a
    // plain C string.
    QString control;
  } rows[] = {{"LF", QStringLiteral("\n")},    {"CR", QStringLiteral("\r")},    {"01h", QString(QChar(0x01))},
              {"TAB", QStringLiteral("\t")},   {"EOT", QString(QChar(0x04))},   {"1Fh", QString(QChar(0x1F))},
              {"NUL", QString(QChar(0x00))}};
  Form2->HeadFootParam = 1;
  for (const auto& c : rows) {
    for (QTableWidget* grid : {Form11->StringGrid1, Form11->StringGrid2}) {
      const bool header = grid == Form11->StringGrid1;
      SCOPED_TRACE(std::string(c.name) + (header ? " header" : " advertising"));
      presenter_.clear();
      WithWindow([&] {
        Form11->Button3Click();
        Form11->Button4Click();
        // A good line placed before the bad one; it must not go out either.
        ui::SetCell(Form11->StringGrid1, 1, 1, QStringLiteral("Первая строка"));
        // The control character sits in the middle, because centring would trim it away at either
        // end.
        ui::SetCell(grid, 1, 3, QStringLiteral("AB") + c.control + QStringLiteral("CD"));
        TakeRequests();
        Choose(ProgramAll);
        Form11->Button2->click();
      });
      EXPECT_TRUE(SetLineTexts().empty());
      ASSERT_EQ(presenter_.messages().size(), 1);
      const QString field = header ? QStringLiteral("Заголовок чека, строка 2") : QStringLiteral("Рекламный текст, строка 2");
      EXPECT_TRUE(presenter_.lastMessage().contains(field)) << presenter_.lastMessage().toStdString();
      EXPECT_FALSE(presenter_.lastMessage().contains(QStringLiteral("Успешно!")));
    }
  }
}

// A ';' goes out within the text (what the register makes of it is its own affair).
TEST_F(HeaderLinesWindowTest, ASemicolonStaysAndCentringStillTrimsControlCharactersAtTheEnds) {
  Form2->HeadFootParam = 1;
  Form1->ModelName = QString();  // 40 characters per line
  WithWindow([&] {
    // Centring trims the tab and the line end before the check for control characters, so the line
    // is accepted. ABCD then gets 20 - 2 = 18 blanks.
    ui::SetCell(Form11->StringGrid1, 1, 1, QStringLiteral("\tABCD\r\n"));
    ui::SetCell(Form11->StringGrid1, 1, 2, QStringLiteral("Цена; руб."));
    // Turns on centring for row 1 only; the second line keeps its text as typed.
    Form11->CheckBox2->setChecked(true);
    TakeRequests();
    Choose(ProgramHeader);
    // Leaves out the eight empty header lines, so just the two filled ones are sent.
    Form11->CheckBox1->setChecked(true);
    Form11->Button2->click();
  });
  EXPECT_EQ(SetLineTexts(), (std::vector<std::string>{"135790;0;" + std::string(18, ' ') + "ABCD;0;",
                                                      "135790;1;" + W("Цена; руб.") + ";0;"}));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_FALSE(presenter_.lastMessage().contains(QStringLiteral("Недопустимый символ")));
}

TEST_F(HeaderLinesWindowTest, ALineReadBackWithAControlCharacterIsNotSentAgain) {
  Form2->HeadFootParam = 1;
  reg_.State().settings.device.lines[12] = {"Sale\tnow", 0};
  WithWindow([&] {
    Choose(ReadAdvertising);
    Form11->Button2->click();
    // Reading shows the text as the register holds it; the check applies only when lines are sent.
    EXPECT_EQ(ui::Cell(Form11->StringGrid2, 1, 3), QStringLiteral("Sale\tnow"));
    TakeRequests();
    Choose(ProgramAdvertising);
    Form11->Button2->click();
  });
  EXPECT_TRUE(SetLineTexts().empty());
  // The reading gave one message and the refused programming the other.
  EXPECT_EQ(presenter_.messages().size(), 2);
  EXPECT_TRUE(presenter_.lastMessage().contains(QStringLiteral("Рекламный текст, строка 2")));
  EXPECT_EQ(reg_.State().settings.device.lines[12].text, "Sale\tnow");
}

// A reply that is not a whole, fresh frame with a good checksum never fills a cell; the
// fault is shown and the read stops there.
TEST_F(HeaderLinesWindowTest, AReadReplyThatFailedItsChecksumOrNeverCameLeavesTheCell) {
  const struct {
    const char* name;
    sim::Fault fault;
    const char* reason;
  } cases[] = {
      {"bad checksum", sim::Fault{sim::Fault::BadChecksum, -1}, "Ошибка приема данных! Неверная контрольная сумма!"},
      {"silence", sim::Fault{sim::Fault::Silence, -1}, "Таймаут"},
  };
  Form2->HeadFootParam = 1;
  // The register's texts differ from those in the cells, so a damaged reply that was accepted
  // would show up as "Fresh".
  reg_.State().settings.device.lines[0] = {"Fresh", 0};
  reg_.State().settings.device.lines[1] = {"Other", 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    presenter_.clear();
    WithWindow([&] {
      ui::SetCell(Form11->StringGrid1, 1, 1, QStringLiteral("kept"));
      ui::SetCell(Form11->StringGrid1, 1, 2, QStringLiteral("kept too"));
      TakeRequests();
      // Added only after the window is shown, so that the fault hits the 23h of the reading and
      // not the 28h of the activation.
      reg_.AddFault(c.fault);
      Choose(ReadHeader);
      Form11->Button2->click();
      reg_.ClearFaults();
      EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 1), QStringLiteral("kept"));
      EXPECT_EQ(ui::Cell(Form11->StringGrid1, 2, 1), kSingle);
      EXPECT_EQ(ui::Cell(Form11->StringGrid1, 1, 2), QStringLiteral("kept too"));
    });
    const std::vector<int> lines = LinesOf(TakeRequests(), 0x23);  // line 0 only, however often tried
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), static_cast<long>(lines.size()));
    ASSERT_EQ(presenter_.messages().size(), 1);
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Заголовок.\n  Строка 0 :\n  ")));
    EXPECT_TRUE(presenter_.lastMessage().contains(QString::fromUtf8(c.reason))) << presenter_.lastMessage().toStdString();
  }
}

TEST_F(HeaderLinesWindowTest, TheMenuItemShowsTheWindow) {
  Form1->N25->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form11")});
}

}  // namespace
}  // namespace windowtest

// The script runner and the variables window against the register simulator: a run
// from a chosen file, stop, Continue and Step, the recent-file list, the monitor panel
// and the variables window beside the modal runner.
#include "fixture.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QWindow>

#include "app/main_window.h"
#include "console/recent_files.h"
#include "console/script_runner_window.h"
#include "console/variables_window.h"
#include "link/command_table.h"
#include "platform/clock.h"
#include "support/settling_clock.h"
#include "session/session_state.h"
#include "ui/grid.h"

namespace consoletest {
namespace {

const QString kEof = QStringLiteral("Конец файла!");
const QString kPass = QString::fromLatin1(windowtest::kPassword);

// Drives the global Form28 (the runner) and Form40 (the variables window) through their handlers,
// with presenter_ answering the dialogs and the register simulator answering the port. Tests that
// press the runner's buttons do so inside WithRunner or ShowModal, while the window is open.
class RunnerTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    windowtest::WindowTest::SetUp();
    ASSERT_NE(Form28, nullptr);
    ASSERT_NE(Form40, nullptr);
    // Replies for the two commands the scripts send: 0x21 returns code 0000 and one field, which a
    // script can read as %Ret0, and 0x35 returns the code alone.
    Answer(0x21, "0000", "ok;");
    Answer(0x35, "0000");
  }
  void TearDown() override {
    // Form40 stays on screen after the runner closes, so it is hidden here to keep one test's
    // window out of the next.
    Form40->hide();
    windowtest::WindowTest::TearDown();
  }

  // Writes a script (UTF-8 source, stored as Windows-1251) into the working folder.
  QString WriteScript(const QString& name, const std::string& utf8) {
    const QString path = ws_.Path(name);
    QFile file(path);
    // EXPECT rather than ASSERT, because an ASSERT macro cannot be used in a function that returns
    // a value. Truncate lets a test write the same name again, as the recent-list loop does with
    // new.txt.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(Cp(utf8.c_str())));
    return path;
  }

  // Shows the runner modally and opens `path` through its file dialog first.
  void WithRunner(const QString& path, std::function<void()> action) {
    // The action runs while the runner is open. An empty path leaves the dialog out, so the test
    // starts with whatever file list the ini gives.
    ShowModal(Form28, [&] {
      if (!path.isEmpty()) {
        presenter_.answerFile(path);
        Form28->Button5Click();
      }
      action();
    });
  }

  // Empty lines are dropped, so sizes and indexes count printed lines. A check of line ends has to
  // read Memo1 directly.
  static QStringList MemoLines() { return Form28->Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// sendEvent delivers the key at once and without regard to focus, so the event may live on the
// stack and its effect can be checked on the next line.
void PressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

// Both windows side by side in one picture.
void SaveSideBySide(const std::function<void(QWidget*, const QString&)>& save) {
  // The layout and the labels become children of this widget and go with it when the function
  // returns, so save must finish with it before then.
  QWidget both;
  auto* layout = new QHBoxLayout(&both);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget* w : {static_cast<QWidget*>(Form28), static_cast<QWidget*>(Form40)}) {
    auto* label = new QLabel;
    label->setPixmap(w->grab());
    label->setAlignment(Qt::AlignTop);
    layout->addWidget(label, 0, Qt::AlignTop);
  }
  both.adjustSize();
  save(&both, QStringLiteral("Form28-Form40"));
}

TEST_F(RunnerTest, RunsAFileChosenInTheDialogWithMonitorLinesAndVariables) {
  // A command line is two hex digits of code followed by the data, so "21135790;" sends code 0x21
  // with data "135790;". The last line copies the first reply field into Code, which is why the
  // grid below shows "ok" without its semicolon.
  const QString path = WriteScript("run.txt",
                                   "%DeclareBeg\n%New Name\n%New Code\n%DeclareEnd\n%Set Name=\"касса\"\n"
                                   "+начало\n21135790;\n%Set Code=%Ret0\n");
  WithRunner(path, [&] {
    ASSERT_EQ(presenter_.shown.back().kind, ui::Shown::OpenFile);
    EXPECT_EQ(presenter_.shown.back().caption, QStringLiteral("Текстовые файлы (*.txt *.TXT);;Все (*)"));
    EXPECT_EQ(Form28->ScriptFileName(), path);
    EXPECT_EQ(Form28->ComboBox1->currentText(), path);
    EXPECT_EQ(Form28->ComboBox1->toolTip(), path);
    Form28->Button10Click();
    Form28->D();

    EXPECT_EQ(presenter_.messages(), QStringList{kEof});
    EXPECT_EQ(TakeCodes(), std::vector<int>{0x21});
    const QStringList memo = MemoLines();
    // Comment, sent line and reply, in that order. ASSERT, because the indexing below needs all
    // three.
    ASSERT_EQ(memo.size(), 3) << memo.join("|").toStdString();
    EXPECT_EQ(memo[0], QStringLiteral("Комментарий:: начало!!!"));
    EXPECT_TRUE(memo[1].startsWith("PC: ")) << memo[1].toStdString();
    EXPECT_TRUE(memo[1].contains("******;")) << memo[1].toStdString();
    EXPECT_FALSE(memo[1].contains(kPass));
    EXPECT_TRUE(memo[2].startsWith("FP: "));
    EXPECT_TRUE(memo[2].contains("0000;ok;"));
    EXPECT_EQ(Form28->Edit5->text(), "0000");
    EXPECT_EQ(Form28->Edit6->text(), "00 00 00 00 00 00 ");
    // Reaching the end of the file puts the line number back to 0.
    EXPECT_EQ(Form28->Edit4->text(), "0");
    // The panel shows the line sent, the password masked in its edit.
    EXPECT_EQ(Form28->Edit1->text(), "21");
    EXPECT_EQ(Form28->Edit2->echoMode(), QLineEdit::Password);

    QTableWidget* grid = Form40->StringGrid1;
    EXPECT_EQ(ui::Cell(grid, 1, 0), QStringLiteral("Переменные"));
    EXPECT_EQ(ui::Cell(grid, 2, 0), QStringLiteral("Значения"));
    EXPECT_EQ(ui::RowCount(grid), 4);
    EXPECT_EQ(ui::Cell(grid, 0, 1), "1");
    EXPECT_EQ(ui::Cell(grid, 1, 1), "Name");
    EXPECT_EQ(ui::Cell(grid, 2, 1), QStringLiteral("касса"));
    EXPECT_EQ(ui::Cell(grid, 1, 2), "Code");
    EXPECT_EQ(ui::Cell(grid, 2, 2), "ok");
    EXPECT_TRUE(Form40->isVisible());
    SaveScreenshot(Form28, QStringLiteral("Form28"));
    SaveScreenshot(Form40, QStringLiteral("Form40"));
    SaveSideBySide([](QWidget* w, const QString& name) { SaveScreenshot(w, name); });
  });
  // Read after the runner has closed: the chosen file is in the first key and the other four are
  // empty.
  EXPECT_EQ(console::ReadRecentKeys(IniFile(), 5), (QStringList{path, "", "", "", ""}));
}

TEST_F(RunnerTest, StopEndsAStatementLoopAndAnActivationMeanwhileKeepsTheRun) {
  const QString other = WriteScript("other.txt", "21135790;\n");
  const QString path = WriteScript("loop.txt",
                                   "%DeclareBeg\n%New I\n%DeclareEnd\n%Set I=\"0\"\n"
                                   "%While (I<100000)\n%Oper(I,1,0,I)\n%EndWhile\n");
  WithRunner(other, [&] {
    // A second choice leaves two names in the list, so the checks of path during the run can tell
    // the current script from the other one.
    presenter_.answerFile(path);
    Form28->Button5Click();
    int lines = 0;
    // The slot is called from inside the run whenever the line number changes. Four lines come
    // before the loop and each turn reads three, so the fortieth change falls at about the twelfth
    // turn.
    QMetaObject::Connection watch = QObject::connect(Form28->Edit4, &QLineEdit::textChanged, [&] {
      if (++lines != 40) return;
      // Between two lines: a second start is refused, the start controls are off.
      for (QWidget* w : {static_cast<QWidget*>(Form28->Button5), static_cast<QWidget*>(Form28->Button6),
                         static_cast<QWidget*>(Form28->Button8), static_cast<QWidget*>(Form28->Button11),
                         static_cast<QWidget*>(Form28->ComboBox1)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
      EXPECT_TRUE(Form28->Button7->isEnabled());
      Form28->D();
      Form28->Button8Click();
      // The engineer comes back from another window: activation runs during the run.
      Form28->FormActivate();
      EXPECT_FALSE(Form28->Button5->isEnabled());
      EXPECT_EQ(Form28->ScriptFileName(), path);
      EXPECT_EQ(Form28->ComboBox1->currentText(), path);
      // Posted to the event loop instead of called here, so the stop reaches the run the way a
      // real click does, when it next handles events.
      QTimer::singleShot(0, Form28->Button7, &QPushButton::click);
    });
    Form28->D();
    // The slot holds lines by reference, so it must be gone before lines is and before Edit4
    // changes again.
    QObject::disconnect(watch);
    EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join("|").toStdString();
    EXPECT_TRUE(TakeRequests().empty());
    ASSERT_EQ(Form28->Interpreter().Variables().size(), 1u);
    const int count = std::stoi(Form28->Interpreter().Variables()[0].Value);
    EXPECT_GT(count, 5);
    EXPECT_LT(count, 100);
    EXPECT_TRUE(Form28->Button6->isEnabled());
    EXPECT_TRUE(Form28->Button5->isEnabled());
    EXPECT_TRUE(Form28->ComboBox1->isEnabled());
    EXPECT_EQ(Form28->ScriptFileName(), path);
  });
}

// The fixture's short clock, which presses "Стоп" at the first pause it makes while the
// runner shows line `pressAtLine`, and counts the pauses made on that line.
class StopPressingClock : public testsupport::SettlingClock {
 public:
  StopPressingClock(int divisor, QString pressAtLine) : SettlingClock(divisor), line_(std::move(pressAtLine)) {}
  void Sleep(int ms) override {
    if (Form28->Edit4->text() == line_) {
      // Tested before the sum grows, so a single click is posted as long as the first pause is
      // longer than 0 ms.
      if (pausedOnLine_ == 0) QTimer::singleShot(0, Form28->Button7, &QPushButton::click);
      // Adds the time asked for, not the time the shortened sleep takes, so it compares directly
      // with the script's %Delay.
      pausedOnLine_ += ms;
    }
    SettlingClock::Sleep(ms);
  }
  int64_t pausedOnLine() const { return pausedOnLine_; }

 private:
  QString line_;
  int64_t pausedOnLine_ = 0;
};

TEST_F(RunnerTest, StopDuringADelayEndsTheRunAtOnceAndSendsNothingMore) {
  const QString path = WriteScript("delay.txt", "21135790;\n%Delay 10000\n21135790;\n");
  WithRunner(path, [&] {
    TakeRequests();
    StopPressingClock clock(20, QStringLiteral("2"));
    platform::SetClock(&clock);
    Form28->D();
    // The clock is global and is held by address, so the fixture's one must return before the
    // local one goes out of scope.
    platform::SetClock(&clock_);
    EXPECT_EQ(TakeCodes(), std::vector<int>{0x21});
    EXPECT_TRUE(presenter_.messages().isEmpty()) << presenter_.messages().join("|").toStdString();
    EXPECT_GT(clock.pausedOnLine(), 0);
    EXPECT_LT(clock.pausedOnLine(), 10000);
    // Unlike the end of the file, a stop leaves the line number where it was.
    EXPECT_EQ(Form28->Edit4->text(), "2");
    EXPECT_TRUE(Form28->Button6->isEnabled());
  });
}

TEST_F(RunnerTest, StepAndContinueGoOnFromTheLineNumber) {
  const QString path = WriteScript("steps.txt", ";комментарий\n21135790;\n+заметка\n\n35135790;654321;\n21135790;2;\n");
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=") + windowtest::kPassword +
           "\r\n[Files]\r\nFile1=" + path.toUtf8() + "\r\n");
  WithRunner(QString(), [&] {
    ASSERT_EQ(Form28->ComboBox1->count(), 1);
    EXPECT_EQ(Form28->ComboBox1->currentIndex(), -1);
    Form28->ComboBox1Change(0);
    EXPECT_EQ(Form28->ScriptFileName(), path);
    EXPECT_EQ(Form28->Edit4->text(), "0");

    Form28->Edit4->setText("1");
    Form28->Button11Click();
    EXPECT_EQ(Form28->Edit4->text(), "2");
    std::vector<sim::Request> seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, "135790;");

    Form28->Button11Click();  // the comment line: logged, nothing sent
    EXPECT_EQ(Form28->Edit4->text(), "3");
    EXPECT_TRUE(TakeRequests().empty());
    // Continue and Step log the comment with the line end it was read with.
    EXPECT_TRUE(Form28->Memo1->toPlainText().endsWith(QStringLiteral("Комментарий:: заметка\n!!!")));

    Form28->Button11Click();  // passes the empty line over, sends the new password
    EXPECT_EQ(Form28->Edit4->text(), "5");
    seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cmd, 0x35);
    EXPECT_EQ(Form28->Edit3->text(), "******;");  // the new password in the data edit
    EXPECT_FALSE(Form28->Memo1->toPlainText().contains("654321"));

    Form28->Edit4->setText("2");
    Form28->Button8Click();
    EXPECT_EQ(TakeCodes(), (std::vector<int>{0x35, 0x21}));
    EXPECT_EQ(presenter_.messages(), QStringList{kEof});
    EXPECT_EQ(Form28->Edit4->text(), "0");

    presenter_.clear();
    Form28->Edit4->setText("x");
    Form28->Button8Click();
    Form28->Button11Click();
    EXPECT_EQ(presenter_.messages().size(), 2);
    EXPECT_TRUE(TakeRequests().empty());
  });
}

TEST_F(RunnerTest, StepFromTheLargestLineNumberIsRefusedAndContinueFindsTheEnd) {
  const QString path = WriteScript("far.txt", "21135790;\n");
  WithRunner(path, [&] {
    TakeRequests();
    // The largest 32-bit int: a step would have to show 2147483648, which does not fit. Continue
    // finds no line beyond this number in a one-line file, so it ends normally and resets the
    // number.
    Form28->Edit4->setText("2147483647");
    Form28->Button11Click();
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка - номер строки скрипта больше 2147483647.")});
    EXPECT_EQ(Form28->Edit4->text(), "2147483647");
    EXPECT_TRUE(Form28->Button11->isEnabled());
    presenter_.clear();
    Form28->Button8Click();
    EXPECT_EQ(presenter_.messages(), QStringList{kEof});
    EXPECT_EQ(Form28->Edit4->text(), "0");
    EXPECT_TRUE(TakeRequests().empty());
  });
}

// The NumFiles setting and the list length it leads to. 3 becomes 5 and 25 becomes 20, so the
// setting is held between 5 and 20; 12 is used as it is.
struct RecentCase {
  int numFiles;
  int count;
};

TEST_F(RunnerTest, RecentListWrittenAndReadBackForNumFiles) {
  for (const RecentCase c : {RecentCase{3, 5}, RecentCase{25, 20}, RecentCase{12, 12}}) {
    SCOPED_TRACE(c.numFiles);
    QByteArray ini = QByteArray("[Files]\r\nNumFiles=") + QByteArray::number(c.numFiles) + "\r\n";
    QStringList old;
    for (int n = 1; n <= 25; ++n) {
      old.append(QStringLiteral("/old/f%1.txt").arg(n));
      // File2 empty: the box lists the others without a gap.
      ini += "File" + QByteArray::number(n) + "=" + (n == 2 ? QByteArray() : old.last().toUtf8()) + "\r\n";
    }
    WriteIni(ini);
    const QString fresh = WriteScript("new.txt", "21135790;\n");
    WithRunner(QString(), [&] {
      EXPECT_EQ(Form28->RecentCount(), c.count);
      // One fewer than the keys, because File2 is empty and its place is closed up: index 1 shows
      // f3.
      EXPECT_EQ(Form28->ComboBox1->count(), c.count - 1);
      EXPECT_EQ(Form28->ComboBox1->itemText(1), "/old/f3.txt");
      presenter_.answerFile(fresh);
      Form28->Button5Click();
      EXPECT_EQ(Form28->ComboBox1->currentText(), fresh);
    });
    // The new file goes first and the old names move down without the gap. For a count of 5 that
    // is new.txt, f1, f3, f4, f5, so the extra empty entry is cut off again and File6 to File25
    // keep their old names.
    QStringList expected{fresh};
    for (int n = 1; n <= 25 && expected.size() < c.count; ++n)
      if (n != 2) expected.append(old[n - 1]);
    expected.append(QString());  // the box listed one name fewer than the keys
    while (expected.size() > c.count) expected.removeLast();
    while (expected.size() < c.count) expected.append(QString());
    const QStringList keys = console::ReadRecentKeys(IniFile(), 25);
    EXPECT_EQ(keys.mid(0, c.count), expected);
    // The keys past the list's length stay as they were.
    for (int n = c.count + 1; n <= 25; ++n) EXPECT_EQ(keys[n - 1], old[n - 1]);
    WithRunner(QString(), [&] {
      EXPECT_EQ(Form28->ComboBox1->itemText(0), fresh);
      EXPECT_EQ(Form28->ComboBox1->count(), static_cast<int>(console::ListedNames(expected).size()));
    });
  }
}

TEST_F(RunnerTest, OpeningAListedNameWritesNothingOtherCaseCountsAsNew) {
  const QString path = WriteScript("a.txt", "21135790;\n");
  const QString upper = WriteScript("A.txt", "21135790;\n");
  WithRunner(path, [&] {
    // Taken once path is already in the list, so choosing it again must leave the ini byte for
    // byte the same.
    const QByteArray before = ReadIni();
    presenter_.answerFile(path);
    Form28->Button5Click();
    EXPECT_EQ(ReadIni(), before);
    EXPECT_EQ(Form28->ComboBox1->count(), 1);
    // The names differ only in case, and the comparison is case-sensitive, so this becomes a
    // second entry.
    presenter_.answerFile(upper);
    Form28->Button5Click();
    EXPECT_EQ(Form28->ComboBox1->count(), 2);
    EXPECT_EQ(Form28->ComboBox1->currentText(), upper);
    // Cancelled: the file stays.
    Form28->Button5Click();
    EXPECT_EQ(Form28->ScriptFileName(), upper);
  });
}

TEST_F(RunnerTest, MonitorEnterButtonAndResendMaskThePasswords) {
  ShowModal(Form28, [&] {
    EXPECT_TRUE(Form28->GroupBox2->isEnabled());
    EXPECT_TRUE(Form28->Button2->isEnabled());
    // The code and the data are typed apart; the password is taken from Edit2 and put before the
    // data, which gives "135790;654321;" in the request.
    Form28->Edit1->setText("35");
    Form28->Edit3->setText("654321;");
    PressKey(Form28->Edit3, Qt::Key_Return);
    std::vector<sim::Request> seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cmd, 0x35);
    EXPECT_EQ(seen[0].data, "135790;654321;");
    QStringList memo = MemoLines();
    ASSERT_EQ(memo.size(), 2);
    EXPECT_TRUE(memo[0].startsWith("PC: "));
    // Both the access password and the new one are masked in the log, while the request above
    // carried them in full.
    EXPECT_TRUE(memo[0].contains("******;******;")) << memo[0].toStdString();
    EXPECT_TRUE(memo[1].startsWith("FP: "));
    EXPECT_EQ(Form28->Edit5->text(), "0000");
    EXPECT_TRUE(Form28->Edit6->text().isEmpty());  // Enter leaves the status edit

    // Button9 asks before it sends the last command again, so the answer is queued first.
    presenter_.answer(ui::Reply::Yes);
    Form28->Button9Click();
    ASSERT_FALSE(presenter_.shown.empty());
    const ui::Shown question = presenter_.shown.back();
    EXPECT_EQ(question.kind, ui::Shown::Question);
    EXPECT_TRUE(question.text.contains("35h")) << question.text.toStdString();
    EXPECT_TRUE(question.text.contains(platform::FromCp1251(qzlink::CommandName(0x35))));
    seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, "135790;654321;");
    memo = MemoLines();
    ASSERT_EQ(memo.size(), 4);
    EXPECT_TRUE(memo[2].contains("******;******;"));
    EXPECT_EQ(Form28->Edit6->text(), "00 00 00 00 00 00 ");

    presenter_.answer(ui::Reply::No);
    Form28->Button9Click();
    EXPECT_TRUE(TakeRequests().empty());

    Form28->Button2Click();  // the short form
    memo = MemoLines();
    ASSERT_EQ(memo.size(), 6);
    EXPECT_EQ(memo[4], "PC: (35)******;******;");
    EXPECT_EQ(memo[5].right(5), "0000;");
    EXPECT_FALSE(Form28->Memo1->toPlainText().contains("654321"));
    EXPECT_FALSE(Form28->Memo1->toPlainText().contains(kPass));

    // "Не выводить данные": nothing logged, the edits still set.
    Form28->CheckBox2->setChecked(true);
    Form28->Edit6->clear();
    Form28->Button2Click();
    EXPECT_EQ(MemoLines().size(), 6);
    EXPECT_EQ(Form28->Edit6->text(), "00 00 00 00 00 00 ");
    Form28->CheckBox2->setChecked(false);
    TakeRequests();
  });
}

TEST_F(RunnerTest, MonitorCodesParsedFromTheCodeEdit) {
  ShowModal(Form28, [&] {
    presenter_.clear();
    // setText fires the edit's change handler, so the complaint comes at once, before any send:
    // "g" is no hex digit.
    Form28->Edit1->setText("2g");  // six-character password: the parse complains
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Неверный код команды!")});
    EXPECT_TRUE(Form28->Button2->isEnabled());
    PressKey(Form28->Edit3, Qt::Key_Return);
    Form28->Edit1->setText("00");
    Form28->Button2Click();
    EXPECT_EQ(presenter_.messages().size(), 3);
    EXPECT_TRUE(TakeRequests().empty());

    // A code typed while the password holds five characters is still the one sent.
    Form28->Edit2->setText("13579");
    EXPECT_FALSE(Form28->Button2->isEnabled());
    Form28->Edit1->setText("21");
    Form28->Edit3->clear();
    PressKey(Form28->Edit3, Qt::Key_Return);
    const std::vector<sim::Request> seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cmd, 0x21);
    EXPECT_EQ(seen[0].data, "13579;");

    // The command list keeps code and data, not the password.
    Form28->Edit3->setText("1;2;");
    Form28->Button3Click();
    ASSERT_EQ(Form28->ListBox1->count(), 1);
    EXPECT_EQ(Form28->ListBox1->item(0)->text(), "21->1;2;");
    // Both edits are emptied first, so the values below are known to come from splitting
    // "21->1;2;" at the arrow.
    Form28->Edit1->clear();
    Form28->Edit3->clear();
    Form28->ListBox1->setCurrentRow(0);
    Form28->ListBox1DblClick();
    EXPECT_EQ(Form28->Edit1->text(), "21");
    EXPECT_EQ(Form28->Edit3->text(), "1;2;");
  });
}

TEST_F(RunnerTest, PanelSendWithoutAReplyShowsTheTimeoutAndKeepsTheEdits) {
  ShowModal(Form28, [&] {
    Form28->Edit5->setText("kept");
    Form28->Edit1->setText("21");
    // With no reply, nothing is written to the memo, not even the line sent, and Edit5 keeps its
    // text.
    Silence();
    Form28->Button2Click();
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка выполнения команды. Таймаут")});
    EXPECT_EQ(Form28->Edit5->text(), "kept");
    EXPECT_TRUE(Form28->Memo1->toPlainText().isEmpty());
  });
}

TEST_F(RunnerTest, VariablesWindowUsableBesideTheModalRunnerAndStaysShown) {
  // Real modality is needed here, since the test is about which windows Qt blocks. It is a
  // property of the form that outlives ShowModal, so the end of the test sets it back.
  Form28->setWindowModality(Qt::ApplicationModal);
  Form28->move(100, 50);
  ShowModal(Form28, [&] {
    Form28->Button10Click();
    ui::ProcessMessages();
    ASSERT_TRUE(Form40->isVisible());
    EXPECT_TRUE(Form40->isModal() == false);
    ASSERT_NE(Form28->windowHandle(), nullptr);
    ASSERT_NE(Form40->windowHandle(), nullptr);
    EXPECT_EQ(QGuiApplication::modalWindow(), Form28->windowHandle());
    // The modal runner blocks every window but its own ones.
    EXPECT_TRUE(Form28->windowHandle()->isAncestorOf(Form40->windowHandle(), QWindow::IncludeTransients));
    EXPECT_EQ(ui::Cell(Form40->StringGrid1, 0, 1), "1");
    EXPECT_EQ(Form40->pos(), QPoint(Form28->pos().x() + Form28->frameGeometry().width(), Form28->pos().y()));
    EXPECT_EQ(Form40->size(), QSize(296, 606));

    // Back to the runner: its activation reads the configuration again.
    WriteIni("[Files]\r\nFile1=/x/y.txt\r\n");
    Form28->move(20, 30);
    QApplication::setActiveWindow(Form28);
    ui::ProcessMessages();
    EXPECT_EQ(Form28->ComboBox1->count(), 1);
    // The focus to the variables window: docked at the runner's new edge.
    QApplication::setActiveWindow(Form40);
    ui::ProcessMessages();
    EXPECT_EQ(Form40->pos(), QPoint(Form28->pos().x() + Form28->frameGeometry().width(), 30));

    Form40->Button1->click();
    EXPECT_FALSE(Form40->isVisible());
    Form28->Button10->click();
    EXPECT_TRUE(Form40->isVisible());
  });
  Form28->setWindowModality(Qt::NonModal);
  EXPECT_FALSE(Form28->isVisible());
  EXPECT_TRUE(Form40->isVisible());
}

TEST_F(RunnerTest, MenuItemShowsTheRunner) {
  Form1->SetControls();
  // Triggering a disabled action does nothing, so the state is asserted first.
  ASSERT_TRUE(Form1->N24->isEnabled());
  Form1->N24->trigger();
  EXPECT_EQ(ModalsShown(), std::vector<QString>{QStringLiteral("Form28")});
}

TEST_F(RunnerTest, SetSpeedThatCannotReopenThePortRunsTheDisconnectPath) {
  const QString path = WriteScript("speed.txt", "%SetSpeed 9600\n");
  // An empty port list leaves SetSpeed no port to reopen, so the reopening fails.
  Form1->ComboBox1->clear();
  WithRunner(path, [&] {
    ASSERT_TRUE(Form1->IsConnected());
    Form28->D();
    EXPECT_FALSE(Form1->IsConnected());
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Ошибка подключения порта!")});
    EXPECT_TRUE(MemoLines().contains(QStringLiteral("Ошибка подключения порта!")));
  });
}

TEST_F(RunnerTest, SetSpeedReopensTheMainWindowsPortAndSelectsTheRate) {
  // A second pseudo-terminal on the same reg_, so TakeCodes also sees what arrives through it.
  sim::PtyServer other(reg_);
  ASSERT_TRUE(other.ok());
  const QString port = QString::fromStdString(other.SlavePath());
  Form1->ComboBox1->addItem(port);
  // Selected in the main window, because SetSpeed reopens the port chosen there.
  Form1->ComboBox1->setCurrentIndex(Form1->ComboBox1->count() - 1);
  const QString path = WriteScript("speed.txt", "%SetSpeed 57600\n21135790;\n");
  WithRunner(path, [&] {
    TakeRequests();
    Form28->D();
    EXPECT_EQ(presenter_.messages(), QStringList{kEof});
    EXPECT_TRUE(Form1->IsConnected());
    EXPECT_EQ(Form1->ComboBox2->currentText(), "57600");
    EXPECT_TRUE(MemoLines().contains(QStringLiteral("Подключение порта - успешно!")));
    // The next line goes out through the reopened port.
    EXPECT_EQ(TakeCodes(), std::vector<int>{0x21});
  });
  other.Stop();
}

}  // namespace
}  // namespace consoletest

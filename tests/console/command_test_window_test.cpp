// The command test window against the register simulator over a pseudo-terminal.
#include "fixture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include "app/main_window.h"
#include "session/session_state.h"
#include "link/reply.h"
#include "platform/cp1251.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"

namespace consoletest {
namespace {

const TForm14::Slot& SlotOf(int i) { return Form14->SlotAt(i); }

// Button2 closes the window, so the buttons of slots 0 to 3 are 1, 3, 4 and 5. An index outside
// that range falls through to the last slot.
void Execute(int i) {
  switch (i) {
    case 0: Form14->Button1Click(); break;
    case 1: Form14->Button3Click(); break;
    case 2: Form14->Button4Click(); break;
    default: Form14->Button5Click(); break;
  }
}

// What a slot's reply side shows.
struct ReplySide {
  QString result, data, status;
  bool queryEnabled;
};
// Copies the texts, so a value taken before an action can be compared with one taken after it.
ReplySide ReplyOf(int i) {
  const TForm14::Slot& s = SlotOf(i);
  return {s.result->text(), s.data->text(), s.status->text(), s.query->isEnabled()};
}

// Delivers the key straight to the target, whatever has the focus, and returns once it is handled.
// The event carries no text, so even a letter key inserts nothing into an edit.
void PressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(target, &press);
}

TEST_F(CommandWindowTest, EachSlotSendsItsCodeAndLineAfterThePassword) {
  reg_.On(0x42, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, "QZ00000001;"); });
  const struct {
    const char* code;
    const char* line;
    int cmd;
  } sent[4] = {{"42", "", 0x42}, {"21", "", 0x21}, {"82", "3;", 0x82}, {"61", "Тест;", 0x61}};
  // The password comes from AccessPassword in the fixture's configuration, not from anything typed
  // here.
  EXPECT_EQ(Form14->Edit5->text(), "123456");
  EXPECT_EQ(Form14->Edit5->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Form14->Edit5->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, Form14->Edit5), '*');
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    SCOPED_TRACE(i);
    SlotOf(i).code->setText(sent[i].code);
    SlotOf(i).line->setText(QString::fromUtf8(sent[i].line));
    Execute(i);
    const std::vector<sim::Request> seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].cmd, sent[i].cmd);
    // The password and its separator lead, then the line in Windows-1251: slot 3 sends
    // "123456;3;", and slot 1 with its empty line sends just "123456;".
    EXPECT_EQ(seen[0].data, "123456;" + Cp(sent[i].line));
    ASSERT_NE(Form2->LastReply, nullptr);
    EXPECT_EQ(Form2->LastReply->Command, sent[i].cmd);
    EXPECT_TRUE(SlotOf(i).query->isEnabled());
    // Slots not yet executed must still be empty, which shows that a send writes to its own reply
    // side only.
    for (int other = i + 1; other < TForm14::kSlotCount; ++other) EXPECT_TRUE(SlotOf(other).result->text().isEmpty());
  }
  const ReplySide first = ReplyOf(0);
  EXPECT_EQ(first.result, "0000");
  EXPECT_EQ(first.data, "QZ00000001;");
  EXPECT_EQ(first.status, "00 00 00 00 00 00");
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(CommandWindowTest, HexadecimalCodesOfEitherCaseAndCodesTheRegisterDoesNotKnow) {
  const struct {
    const char* code;
    int cmd;
    const char* result;  // nullptr: not looked at (the reply to a code below 20h is not
                         // taken by the link's reader, which sends the request again)
  } cases[] = {{"0a", 0x0A, nullptr}, {"0A", 0x0A, nullptr}, {"ff", 0xFF, "0002"}, {"fF", 0xFF, "0002"},
               {"90", 0x90, "0002"},  {"2a", 0x2A, "0002"}, {"B8", 0xB8, "0002"}, {"21", 0x21, "0000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Form14->Edit6->setText(c.code);
    Form14->Button1Click();
    const std::vector<sim::Request> seen = TakeRequests();
    ASSERT_FALSE(seen.empty());
    // A request may have gone out more than once here, so each copy is checked. The count is
    // pinned to one only where a result is expected.
    for (const sim::Request& r : seen) EXPECT_EQ(r.cmd, c.cmd);
    if (c.result) {
      EXPECT_EQ(seen.size(), 1u);
      EXPECT_EQ(Form14->Edit3->text(), c.result);
    }
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(CommandWindowTest, BarcodeCommandTurnsTheFifthAndLaterSeparatorsIntoA0) {
  // Kept as a separate string because in a literal the digit after \xA0 would be read as part of
  // the escape.
  const std::string a0(1, static_cast<char>(0xA0));
  // For 71h with "1;2;3;4;5;6;" the separators after 1 to 4 stay, the one after 5 becomes A0h and
  // the closing one stays. 70h gets no such change and may also lack the closing separator.
  const struct {
    const char* code;
    const char* line;
    std::string data;
  } cases[] = {{"71", "", "123456;"},
               {"71", "1;2;3;4;5;6;", "123456;1;2;3;4;5" + a0 + "6;"},
               {"71", "1;2;3;4;5;6;7;", "123456;1;2;3;4;5" + a0 + "6" + a0 + "7;"},
               {"70", "1;2", "123456;1;2"},
               {"70", "1;2;3;4;5;6;", "123456;1;2;3;4;5;6;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Form14->Edit18->setText(c.code);
    Form14->Edit13->setText(c.line);
    Form14->Button4Click();
    const std::vector<sim::Request> seen = TakeRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].data, c.data);
    // One byte on the wire for each A0h: LEN counts the data as sent.
    EXPECT_EQ(static_cast<uint8_t>(seen[0].frame[1]), c.data.size() + 0x24);
  }
  EXPECT_TRUE(presenter_.messages().isEmpty());
}

TEST_F(CommandWindowTest, AnEmptyPasswordStartsTheDataWithTheSeparator) {
  Form14->Edit5->clear();
  Form14->Edit24->setText("82");
  Form14->Edit19->setText("1;");
  Form14->Button5Click();
  const std::vector<sim::Request> seen = TakeRequests();
  ASSERT_EQ(seen.size(), 1u);
  // The separator is sent even without a password, so the line's own parameters keep their
  // positions.
  EXPECT_EQ(seen[0].data, ";1;");
}

TEST_F(CommandWindowTest, StatusBytesShowAsTwoDigitsEach) {
  {
    auto lock = reg_.Lock();
    // All bytes have the top bit set, and the window shows them without it: 81h appears as 01.
    reg_.State().status = {0x81, 0x82, 0x83, 0x84, 0x85, 0x86};
  }
  Form14->Edit12->setText("21");
  Form14->Button3Click();
  EXPECT_EQ(Form14->Edit10->text(), "01 02 03 04 05 06");
  EXPECT_EQ(Form14->Edit9->text(), "0000");
  EXPECT_FALSE(Form14->Edit8->text().isEmpty());
  // The field is wide enough for all six bytes.
  ShowModal(Form14, [] {
    // Measured while the window is shown, with the edit's own font. The 4 leaves a little room
    // beyond the text.
    for (QLineEdit* field : {Form14->Edit4, Form14->Edit10, Form14->Edit16, Form14->Edit22})
      EXPECT_GE(field->width(), field->fontMetrics().horizontalAdvance(QStringLiteral("01 02 03 04 05 06")) + 4);
  });
}

TEST_F(CommandWindowTest, EachRefusalSendsNothingAndSaysWhy) {
  // 231 characters, which become 238 bytes once "123456;" is put in front.
  const QString tooLong = QString(230, QLatin1Char('x')) + ";";
  // The length of the code is checked before the reply side is emptied. Bad digits, code 00, a
  // missing last separator and overlong data are found after that, so those refusals lose the old
  // reply.
  const struct {
    QString code;
    QString line;
    QString message;
    bool keepsReplySide;  // only a code of the wrong length leaves the reply edits alone
  } cases[] = {
      {"7", "", "Ошибка! Неправильный код команды!", true},
      {"71h", "", "Ошибка! Неправильный код команды!", true},
      {"", "", "Ошибка! Неправильный код команды!", true},
      {"7G", "", "Неверный код команды", false},
      {"Я1", "", "Неверный код команды", false},
      {"00", "", "Неверный код команды", false},
      {"71", "1;2", "Отсутствует последний разделитель - ;. Ошибка!", false},
      {"61", tooLong, console::DataTooLongMessage(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code.toStdString());
    // A good send first, so that the reply side has something to keep or lose.
    Form14->Edit6->setText("21");
    Form14->Edit1->clear();
    Form14->Button1Click();
    // Drops the good request, so that the later check for an empty list sees only what the refused
    // command did.
    TakeRequests();
    const ReplySide before = ReplyOf(0);
    qzlink::TReply* lastBefore = Form2->LastReply;
    ASSERT_EQ(before.result, "0000");
    presenter_.clear();

    Form14->Edit6->setText(c.code);
    Form14->Edit1->setText(c.line);
    Form14->Button1Click();
    EXPECT_EQ(presenter_.messages(), QStringList{c.message});
    EXPECT_TRUE(TakeRequests().empty());
    // The same pointer as before means that the refusal made no new reply record.
    EXPECT_EQ(Form2->LastReply, lastBefore);
    const ReplySide after = ReplyOf(0);
    if (c.keepsReplySide) {
      EXPECT_EQ(after.result, before.result);
      EXPECT_EQ(after.data, before.data);
      EXPECT_EQ(after.status, before.status);
    } else {
      EXPECT_TRUE(after.result.isEmpty());
      EXPECT_TRUE(after.data.isEmpty());
      EXPECT_TRUE(after.status.isEmpty());
    }
  }
}

TEST_F(CommandWindowTest, EnterInACommandLineExecutesItsSlotOnly) {
  // Slots get codes 20h to 23h, so the command number received tells which slot was executed.
  for (int i = 0; i < TForm14::kSlotCount; ++i) SlotOf(i).code->setText(QStringLiteral("2%1").arg(i));
  const struct {
    QWidget* target;
    int key;
    Qt::KeyboardModifiers modifiers;
    // Enter counts from either key and with any of the modifiers tried, but only in the four
    // command lines. In a code edit or the password edit it sends nothing.
    int cmd;  // -1: nothing sent
  } cases[] = {
      {Form14->Edit13, Qt::Key_Return, Qt::NoModifier, 0x22},
      {Form14->Edit13, Qt::Key_Enter, Qt::KeypadModifier, 0x22},
      {Form14->Edit19, Qt::Key_Return, Qt::ShiftModifier, 0x23},
      {Form14->Edit1, Qt::Key_Return, Qt::ControlModifier, 0x20},
      {Form14->Edit7, Qt::Key_Return, Qt::NoModifier, 0x21},
      {Form14->Edit13, Qt::Key_A, Qt::NoModifier, -1},
      {Form14->Edit18, Qt::Key_Return, Qt::NoModifier, -1},
      {Form14->Edit6, Qt::Key_Return, Qt::NoModifier, -1},
      {Form14->Edit5, Qt::Key_Return, Qt::NoModifier, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target->objectName().toStdString());
    PressKey(c.target, c.key, c.modifiers);
    const std::vector<sim::Request> seen = TakeRequests();
    if (c.cmd < 0) {
      EXPECT_TRUE(seen.empty());
    } else {
      ASSERT_EQ(seen.size(), 1u);
      EXPECT_EQ(seen[0].cmd, c.cmd);
    }
  }
  EXPECT_EQ(Form14->Edit13->text(), "");  // the key A went to the edit, Enter did not
}

TEST_F(CommandWindowTest, EnterInACodeEditOfTheShownWindowPressesNoButton) {
  // A valid code is in place, so if Enter did press the execute button a request would be seen.
  Form14->Edit6->setText("21");
  // The window has to be shown for this: a QDialog answers an Enter that the edit did not take by
  // pressing its default button.
  presenter_.onModal = [](QDialog*) {
    PressKey(Form14->Edit6, Qt::Key_Return);
    PressKey(Form14->Edit5, Qt::Key_Return);
    return QDialog::Rejected;
  };
  ui::ShowModal(Form14);
  EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(CommandWindowTest, AReplyWithoutAFreshSoundAnswerShowsItsFaultNeverTheOldCode) {
  const struct {
    const char* name;
    sim::Fault fault;
    const char* reason;
  } cases[] = {
      {"silence", {sim::Fault::Silence, -1}, "Таймаут устройства! Ошибка!"},
      {"bad checksum", {sim::Fault::BadChecksum, -1}, "Ошибка приема данных! Неверная контрольная сумма!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the fault of the previous case, since the send that follows must succeed.
    reg_.ClearFaults();
    Form14->Edit6->setText("21");
    Form14->Button1Click();
    // Puts a good result on the reply side first. Without it a stale code left behind by the
    // faulty exchange could not be told from a fresh one.
    ASSERT_EQ(Form14->Edit3->text(), "0000");
    reg_.AddFault(c.fault);
    Form14->Button1Click();
    ASSERT_NE(Form2->LastReply, nullptr);
    EXPECT_TRUE(presenter_.messages().isEmpty());
    // The failed exchange still leaves a reply record, so the query button stays on. The fault's
    // text goes to the data edit and no message box appears.
    EXPECT_TRUE(Form14->SpeedButton2->isEnabled());
    EXPECT_TRUE(Form14->Edit3->text().isEmpty());
    EXPECT_EQ(Form14->Edit2->text(), QString::fromUtf8(c.reason));
    EXPECT_EQ(Form14->Edit4->text(), console::StatusBytesText(Form2->LastReply->StatusBytes));
  }
}

TEST_F(CommandWindowTest, NoRecordLeavesTheReplySideEmptyAndTheQueryButtonOff) {
  Form14->Edit12->setText("21");
  Form14->Button3Click();
  ASSERT_TRUE(Form14->SpeedButton5->isEnabled());
  TakeRequests();
  // A fresh link that finds no connection: it gives no record.
  qzlink::Link unconnected(Form1);
  // Declared after the link, so it is destroyed first and the link outlives its use as the current
  // one.
  qzlink::ScopedLink scoped(&unconnected);
  Form1->SetIsConnected(false);
  Form14->Button3Click();
  EXPECT_EQ(Form2->LastReply, nullptr);
  const ReplySide side = ReplyOf(1);
  EXPECT_TRUE(side.result.isEmpty());
  EXPECT_TRUE(side.data.isEmpty());
  EXPECT_TRUE(side.status.isEmpty());
  // The button was on after the good send, so this shows that it is switched off, not merely never
  // enabled.
  EXPECT_FALSE(side.queryEnabled);
  EXPECT_TRUE(TakeRequests().empty());
}

TEST_F(CommandWindowTest, ClearEmptiesEverySlotButKeepsThePassword) {
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    SlotOf(i).code->setText("21");
    SlotOf(i).line->setText("x;");
    Execute(i);
  }
  Form14->Button6Click();
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    SCOPED_TRACE(i);
    const TForm14::Slot& s = SlotOf(i);
    for (QLineEdit* edit : {s.code, s.line, s.result, s.data, s.status}) EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_FALSE(s.query->isEnabled());
  }
  EXPECT_EQ(Form14->Edit5->text(), "123456");
  // focusWidget() gives the child that would get the focus, so it works although the window is not
  // shown here.
  EXPECT_EQ(Form14->focusWidget(), Form14->Edit6);
}

TEST_F(CommandWindowTest, EachOpeningEmptiesTheReplySideAndKeepsTheCommands) {
  for (int i = 0; i < TForm14::kSlotCount; ++i) {
    SlotOf(i).code->setText("21");
    // Each slot gets its own line, "0;" to "3;", so a mix-up between slots would show.
    SlotOf(i).line->setText(QStringLiteral("%1;").arg(i));
    Execute(i);
  }
  Form14->Edit5->setText("654321");
  // Set at the end of the handler. If the handler never ran, its checks would be skipped without a
  // failure.
  bool checked = false;
  presenter_.onModal = [&checked](QDialog*) {
    for (int i = 0; i < TForm14::kSlotCount; ++i) {
      const ReplySide side = ReplyOf(i);
      EXPECT_TRUE(side.result.isEmpty() && side.data.isEmpty() && side.status.isEmpty());
      EXPECT_FALSE(side.queryEnabled);
      EXPECT_EQ(SlotOf(i).code->text(), "21");
      EXPECT_EQ(SlotOf(i).line->text(), QStringLiteral("%1;").arg(i));
    }
    EXPECT_EQ(Form14->Edit5->text(), "654321");
    // Opening puts the cursor in the first command line, while the clear button puts it in the
    // first code edit.
    EXPECT_EQ(Form14->focusWidget(), Form14->Edit1);
    checked = true;
    return QDialog::Rejected;
  };
  ui::ShowModal(Form14);
  EXPECT_TRUE(checked);
}

TEST_F(CommandWindowTest, QueryButtonsShowTheStatusBytesOfTheLastReplyAndSendNothing) {
  {
    auto lock = reg_.Lock();
    // Only the lowest bit of the first byte is set besides the top bits. It is the one that ticks
    // CheckBox1 in both status windows.
    reg_.State().status = {0x81, 0x80, 0x80, 0x80, 0x80, 0x80};
  }
  for (bool small : {false, true}) {
    SCOPED_TRACE(small);
    Form2->UseSmallStatusForm = small;
    Form2->StatusAvailable = false;
    presenter_.clear();
    bool statusShown = false;
    // This handler is entered twice, one call inside the other: first for Form14, then for the
    // status window that the query click opens.
    presenter_.onModal = [&](QDialog* form) {
      if (form == Form14) {
        Form14->Edit6->setText("21");
        Form14->Edit18->setText("80");
        Form14->Button1Click();
        Form14->Button4Click();
        TakeRequests();
        // Taken after both sends and before the click, so any difference found later comes from
        // the status window opening or closing.
        const ReplySide slot1 = ReplyOf(0), slot3 = ReplyOf(2);
        Form14->SpeedButton3->click();  // the "?" of slot 3
        EXPECT_TRUE(statusShown);
        EXPECT_TRUE(TakeRequests().empty());
        // Closing the status-bytes window activates nothing here.
        for (const auto& [before, i] : {std::pair{slot1, 0}, std::pair{slot3, 2}}) {
          const ReplySide after = ReplyOf(i);
          EXPECT_EQ(after.result, before.result);
          EXPECT_EQ(after.data, before.data);
          EXPECT_EQ(after.status, before.status);
          EXPECT_TRUE(after.queryEnabled);
        }
        // Slot 2 sent nothing, so its query button must still be off.
        EXPECT_FALSE(Form14->SpeedButton5->isEnabled());
      } else {
        statusShown = true;
        EXPECT_EQ(form, small ? static_cast<QDialog*>(Form60) : static_cast<QDialog*>(Form5));
        EXPECT_TRUE(small ? Form60->CheckBox1->isChecked() : Form5->CheckBox1->isChecked());
      }
      return QDialog::Rejected;
    };
    ui::ShowModal(Form14);
    EXPECT_TRUE(statusShown);
    // Cleared before the show and still clear here: neither the sends nor the query sets it.
    EXPECT_FALSE(Form2->StatusAvailable);
  }
}

TEST_F(CommandWindowTest, TheMainWindowOpensItWithItsCaptionAndStatusText) {
  Form1->CmdDescription = QStringLiteral("Тест команд");
  // Leftover text that must be gone when the main window opens the form.
  Form14->Edit3->setText("stale");
  bool shown = false;
  presenter_.onModal = [&shown](QDialog* form) {
    shown = true;
    EXPECT_EQ(form, Form14);
    EXPECT_EQ(form->windowTitle(), "Тест команд");
    EXPECT_EQ(Form14->StatusPanel0->text(), "   Тест команд:  ");
    EXPECT_TRUE(Form14->Edit3->text().isEmpty());  // activated
    return QDialog::Rejected;
  };
  Form1->DoIt1();
  EXPECT_TRUE(shown);
  // Must hold before back() is used, because calling it on an empty list is undefined.
  ASSERT_FALSE(presenter_.shown.empty());
  EXPECT_EQ(presenter_.shown.back().kind, ui::Shown::Modal);
  EXPECT_EQ(presenter_.shown.back().caption, "Form14");
}

TEST_F(CommandWindowTest, CloseEndsTheModalShow) {
  presenter_.onModal = [](QDialog* form) {
    EXPECT_TRUE(form->isVisible());
    // The click hides the form at once, while the handler is still running, so the second
    // visibility check can stand right after it.
    Form14->Button2->click();
    EXPECT_FALSE(form->isVisible());
    return form->result();
  };
  ui::ShowModal(Form14);
}

}  // namespace
}  // namespace consoletest

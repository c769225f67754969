// The maintenance-reminder window against the simulator: the memo's lines, setting and
// reading the reminder, the report inside a non-fiscal receipt and the memo's hint.
#include "support/window_fixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include "sim/commands.h"
#include "status/maintenance_window.h"

namespace windowtest {
namespace {

// These tests drive the modal maintenance window as a user would and compare what it sends, shows
// and leaves in the simulator. WithWindow runs a test's action while Form38 is open, FillReminder
// supplies a valid set of inputs, and Sent turns the recorded requests into pairs for
// whole-sequence comparison. Form38 outlives a single showing, so values put in its edits before
// opening can still be there afterwards. Messages are read from presenter_, and simulator state
// through reg_ under its lock.
class MaintenanceWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form38, std::move(action)); }
  // Fills the reminder's edits: the new password twice, the date and the days.
  static void FillReminder(const QString& days = QStringLiteral("7")) {
    // The first password differs from the new one, so swapped fields would show up in the request
    // data.
    Form38->Edit2->setText(QStringLiteral("111111"));
    Form38->Edit3->setText(QStringLiteral("222222"));
    Form38->Edit4->setText(QStringLiteral("222222"));
    // Day and month differ, so 050326 in the request proves the order day, month, two-digit year.
    Form38->DateTimePicker1->setDate(QDate(2026, 3, 5));
    Form38->Edit5->setText(days);
  }
  // The (command, data) pairs the simulator saw.
  std::vector<std::pair<int, std::string>> Sent() const {
    std::vector<std::pair<int, std::string>> out;
    for (const sim::Request& r : Requests()) out.emplace_back(r.cmd, r.data);
    return out;
  }
  using Sends = std::vector<std::pair<int, std::string>>;
};

TEST_F(MaintenanceWindowTest, LooksAndActivation) {
  EXPECT_EQ(Form38->windowTitle(), QStringLiteral("Техническое обслуживание"));
  for (QLineEdit* edit : {Form38->Edit2, Form38->Edit3, Form38->Edit4}) {
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->maxLength(), 6);
    EXPECT_TRUE(edit->text().isEmpty());
  }
  EXPECT_EQ(Form38->CheckBox3->text(), QStringLiteral("вывести сообщение на дисплей "));
  EXPECT_EQ(Form38->Button4->toolTip(), QStringLiteral("Прочитать информацию об напоминании ТО"));
  // Both values are set before opening to show what activation touches: the date returns to today,
  // while the days stay at 9.
  Form38->DateTimePicker1->setDate(QDate(2030, 1, 1));
  Form38->Edit5->setText(QStringLiteral("9"));
  WithWindow([] {
    EXPECT_EQ(Form38->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(Form38->Edit5->text(), QStringLiteral("9"));
    Form38->Memo1->setPlainText(QStringLiteral("Пора на ТО\nЗвоните сервис"));
    SaveScreenshot(Form38, QStringLiteral("Form38"));
    Form38->Memo1->clear();
  });
  // Opening the window and editing its memo must not talk to the register.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MaintenanceWindowTest, MemoLinesGoFirstLineAlwaysWithZeroLaterNonEmptyWithOne) {
  const struct {
    const char* name;
    const char* memo;
    std::vector<std::string> lines;  // the 34h data texts
  } cases[] = {
      {"A, empty, B", "A\n\nB", {"135790;0;A;", "135790;1;B;"}},
      {"first empty", "\nB", {"135790;0;;", "135790;1;B;"}},
      {"empty memo", "", {}},
      {"Cyrillic", "Сервис\n", {"135790;0;" + W("Сервис") + ";"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Requests and messages pile up across passes, so both are emptied for the exact comparisons
    // below.
    TakeRequests();
    presenter_.clear();
    {
      // The inner braces release the lock before the window starts sending requests to the
      // simulator.
      auto lock = reg_.Lock();
      // Each pass sends 111111 and then 222222, so the password kept by the simulator is cleared
      // to give every case the same start.
      reg_.State().service.tools.reminderPassword.clear();
    }
    WithWindow([&] {
      // Filling has to happen after opening, because activation would replace the date with
      // today's.
      FillReminder();
      Form38->Memo1->setPlainText(QString::fromUtf8(c.memo));
      Form38->Button3->click();
    });
    Sends want;
    for (const std::string& line : c.lines) want.emplace_back(0x34, line);
    // The 35h request follows all the lines. It carries the new password once, as the repeat is
    // only compared in the window, and 00 because no event box is ticked.
    want.emplace_back(0x35, "111111;222222;050326;7;00;");
    EXPECT_EQ(Sent(), want);
    EXPECT_EQ(presenter_.messages(), QStringList{QStringLiteral("Успешно!")});
    EXPECT_EQ(Form38->Edit1->text(), QStringLiteral("0000"));
  }
  auto lock = reg_.Lock();
  // Only the last case's line remains, although earlier cases sent A and B, so old lines do not
  // build up.
  EXPECT_EQ(reg_.State().service.tools.reminderLines, std::vector<std::string>{W("Сервис")});
}

TEST_F(MaintenanceWindowTest, TheMaskGoesAsHexAndComesBackIntoTheBoxes) {
  const struct {
    // The first box is bit 0 and the fifth is bit 4. Boxes two and five give 2 + 16 = 18, sent as
    // 12; adding the fourth gives 26, sent as 1A.
    std::array<bool, 5> boxes;
    const char* mask;
  } cases[] = {
      {{true, true, true, true, true}, "1F"},
      {{false, false, false, false, false}, "00"},
      {{false, true, false, false, true}, "12"},
      {{false, true, false, true, true}, "1A"},
  };
  WithWindow([&] {
    // One filling serves all passes, since each read by Button4 puts the same days and date back
    // for the next one.
    FillReminder(QStringLiteral("30"));
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mask);
      Form38->SetEventMask(0);
      const std::array<QCheckBox*, 5> boxes{Form38->CheckBox2, Form38->CheckBox3, Form38->CheckBox4, Form38->CheckBox5,
                                            Form38->CheckBox6};
      for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->setChecked(c.boxes[i]);
      Form38->Button3->click();
      EXPECT_EQ(LastRequest().data, "111111;222222;050326;30;" + std::string(c.mask) + ";");
      {
        auto lock = reg_.Lock();
        reg_.State().service.tools.reminderPassword.clear();
      }
      // The boxes are set to a mask that differs from the expected one: 0 for 1F, and 1F for 00,
      // 12 and 1A. A read that left them alone would therefore fail.
      Form38->SetEventMask(c.boxes[0] ? 0 : 0x1F);  // something else, then read back
      Form38->Edit5->clear();
      Form38->DateTimePicker1->setDate(QDate(2030, 1, 1));
      Form38->Button4->click();
      for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(boxes[i]->isChecked(), c.boxes[i]) << i;
      EXPECT_EQ(Form38->Edit5->text(), QStringLiteral("30"));
      EXPECT_EQ(Form38->DateTimePicker1->date(), QDate(2026, 3, 5));
      EXPECT_EQ(LastRequest().cmd, 0x36);
      EXPECT_EQ(LastRequest().data, "135790;");
    }
  });
}

TEST_F(MaintenanceWindowTest, ChecksBeforeAnythingIsSent) {
  const struct {
    const char* name;
    const char* repeat;
    const char* days;
    const char* memo;
    const char* message;  // the start of what is shown
  } cases[] = {
      {"passwords differ", "333333", "7", "A", "Неверный пароль. Попробуйте ещё раз!"},
      {"days not a number", "222222", "7d", "A", "Неверное значение поля \"Напоминать за\""},
      {"days empty", "222222", "", "A", "Неверное значение поля \"Напоминать за\""},
      {"separator in a later line", "222222", "7", "A\nB;C", "Недопустимый символ"},
      {"line too long", "222222", "7", nullptr, "Слишком длинное значение"},
  };
  WithWindow([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      presenter_.clear();
      FillReminder(QString::fromLatin1(c.days));
      Form38->Edit4->setText(QString::fromLatin1(c.repeat));
      // A null memo stands for a single line of 220 characters.
      Form38->Memo1->setPlainText(c.memo ? QString::fromUtf8(c.memo) : QString(220, QLatin1Char('x')));
      Form38->Button3->click();
      // Exactly one message means that the first failed check ends the attempt without a success
      // message.
      ASSERT_EQ(presenter_.messages().size(), 1);
      EXPECT_TRUE(presenter_.lastMessage().startsWith(QString::fromUtf8(c.message))) << presenter_.lastMessage().toStdString();
    }
  });
  EXPECT_TRUE(Requests().empty());
}

TEST_F(MaintenanceWindowTest, FailuresShowTheirHeadings) {
  WithWindow([&] {
    FillReminder();
    Form38->Memo1->setPlainText(QStringLiteral("A\nB"));
    reg_.On(0x34, [](sim::Register& r, const sim::Request& req) {
      // Field 2 is the line's text after the password and the 0 or 1, so A is accepted and B is
      // refused with 0102.
      return sim::MakeReply(r, {}, sim::Fields(req).Text(2) == "B" ? "0102" : "0000");
    });
    Form38->Button3->click();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Добавить строку во временный буфер:\n  ")));
    EXPECT_EQ(Form38->Edit1->text(), QStringLiteral("0102"));
    EXPECT_EQ(LastRequest().cmd, 0x34);  // no 35h

    // With no memo lines to send, the click goes straight to 35h, whose failure has its own
    // heading.
    Form38->Memo1->clear();
    Answer(0x35, "0304");
    Form38->Button3->click();
    EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Установить информацию о сервисном обслуживании:\n  ")));

    // The result code is success, but the date has four digits, so the failure comes from parsing
    // the reply.
    Answer(0x36, "0000", "3103;7;1F;");  // not a date
    // The marker shows that a reply with a bad date changes nothing here, even though its days
    // field, 7, is readable.
    Form38->Edit5->setText(QStringLiteral("keep"));
    Form38->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Чтение информации о напоминании сервисного обслуживания:\n  "
                                                       "Неверные данные в ответе регистратора!"));
    EXPECT_EQ(Form38->Edit5->text(), QStringLiteral("keep"));
    Silence();
    Form38->Button4->click();
    EXPECT_EQ(presenter_.lastMessage(), QStringLiteral("Чтение информации о напоминании сервисного обслуживания:\n  "
                                                       "Таймаут устройства! Ошибка!"));
  });
}

TEST_F(MaintenanceWindowTest, ReportOpensPrintsAndClosesAndClosesAgainWhenThePrintFails) {
  WithWindow([&] {
    Form38->Button1->click();
    EXPECT_TRUE(presenter_.messages().isEmpty());
    // From here on the print is refused, so the second click covers the failing path.
    Answer(0x84, "0102");
    Form38->Button1->click();
  });
  // Both clicks give the same three requests. The close must follow a failed print too, or the
  // non-fiscal receipt would stay open.
  const Sends want{{0x60, "135790;"}, {0x84, "135790;3;"}, {0x65, "135790;0;"},
                   {0x60, "135790;"}, {0x84, "135790;3;"}, {0x65, "135790;0;"}};
  EXPECT_EQ(Sent(), want);
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_TRUE(presenter_.lastMessage().startsWith(QStringLiteral("Отчет об напоминании ТО:\n  ")));
  auto lock = reg_.Lock();
  EXPECT_FALSE(reg_.State().sales.nonFiscalOpen);
  // A single 3 is recorded, from the first click; the refused print adds nothing.
  EXPECT_EQ(reg_.State().service.tools.infoReports, std::vector<long long>{3});
}

TEST_F(MaintenanceWindowTest, AFailedOpenSendsNothingElse) {
  Answer(0x60, "0102");
  WithWindow([&] { Form38->Button1->click(); });
  // When the open is refused there is nothing to print into or close, so neither 84h nor 65h may
  // follow.
  EXPECT_EQ(Sent(), (Sends{{0x60, "135790;"}}));
  ASSERT_EQ(presenter_.messages().size(), 1);
  EXPECT_FALSE(presenter_.lastMessage().contains(QStringLiteral("Отчет")));
}

TEST_F(MaintenanceWindowTest, OnlyTheMemosHintIsAquaAndComesBackEveryTenSeconds) {
  WithWindow([&] {
    // The tooltip palette is shared by the whole application, so the usual one is saved to check
    // later that the aqua did not leak.
    const QPalette usual = QToolTip::palette();
    // The memo is a scroll area, so its viewport, not the memo itself, receives the mouse and
    // tooltip events.
    QWidget* viewport = Form38->Memo1->viewport();
    const QPoint inside = viewport->rect().center();
    QHelpEvent memoHint(QEvent::ToolTip, inside, viewport->mapToGlobal(inside));
    QCoreApplication::sendEvent(viewport, &memoHint);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Form38->Memo1->toolTip());
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Введенное сообщение будет использовано при напоминании о ТО, "
                                                           "если \nВы не ввели текст")));
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), QColor(0x00, 0xFF, 0xFF));
    EXPECT_TRUE(Form38->HintReshowTimer.isActive());
    EXPECT_EQ(Form38->HintReshowTimer.interval(), 10000);
    // Qt's tooltip label is a private class, so it is found by class name among the top-level
    // widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->inherits("QTipLabel") && top->isVisible()) SaveScreenshot(top, QStringLiteral("Form38-hint"));

    QCursor::setPos(viewport->mapToGlobal(inside));
    QToolTip::hideText();
    // The hint is hidden and the timer stopped, so the two checks after the direct call can pass
    // only if ReshowMemoHint shows the hint and starts the timer again.
    Form38->HintReshowTimer.stop();
    Form38->ReshowMemoHint();  // ten seconds later, the pointer still there
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(Form38->HintReshowTimer.isActive());

    const QPoint onButton = Form38->Button4->rect().center();
    QHelpEvent buttonHint(QEvent::ToolTip, onButton, Form38->Button4->mapToGlobal(onButton));
    QCoreApplication::sendEvent(Form38->Button4, &buttonHint);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Прочитать информацию об напоминании ТО"));
    // Another widget's hint must have the usual background again, even right after the aqua one.
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), usual.color(QPalette::ToolTipBase));
    QToolTip::hideText();
  });
}

TEST_F(MaintenanceWindowTest, TheMenuItemsShowTheirWindows) {
  Form1->N1->trigger();
  Form1->N20->trigger();
  // The list is in order of showing, which ties N1 to Form38 and N20 to Form7.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form38"), QStringLiteral("Form7")}));
}

}  // namespace
}  // namespace windowtest

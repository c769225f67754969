// The copies window against the simulator: the EFh data text as typed, the number check
// before anything is sent, and what each kind of reply shows.
#include "support/window_fixture.h"

#include "status/status_bytes_window.h"
#include "status/z_report_copies_window.h"

namespace windowtest {
namespace {

const QString kBadNumber = QStringLiteral("Неправильный номер отчета. Ошибка!");
const QString kHeading = QStringLiteral("Печать копии очетов:\n  ");
const QString kSuccess = QStringLiteral("Успешно!");
// Marker for the status edit: if it is still there after a command, the window didn't write its
// own text.
const QString kKeptStatus = QStringLiteral("kept");

// Tests drive Form63 while it is shown modally: Fill types the two numbers, Button2 sends them,
// and the edits and messages are compared with the reply.
class ZReportCopiesWindowTest : public WindowTest {
 protected:
  void WithWindow(std::function<void()> action) { ShowModal(Form63, std::move(action)); }
  static void Fill(const char* first, const char* last) {
    Form63->Edit1->setText(QString::fromLatin1(first));
    Form63->Edit2->setText(QString::fromLatin1(last));
  }
};

// Apart from the screenshot, everything is read before the window is shown, so these are its
// initial values: three items in the list but none selected, and no number filled in.
TEST_F(ZReportCopiesWindowTest, CaptionsAndItems) {
  EXPECT_EQ(Form63->windowTitle(), QStringLiteral("Печать копии Z-отчетов и служебных вносов/выносов "));
  EXPECT_EQ(Form63->Label1->text(), QStringLiteral("Номер первого Z-отчета диапазона:"));
  EXPECT_EQ(Form63->Label2->text(), QStringLiteral("Номер последнего Z-отчета диапазона:"));
  EXPECT_EQ(Form63->Label5->text(), QStringLiteral("Статус регистратора:"));
  EXPECT_EQ(Form63->Button2->text(), QStringLiteral("Выполнить"));
  EXPECT_EQ(Form63->SpeedButton2->text(), QStringLiteral("?"));
  EXPECT_TRUE(Form63->SpeedButton2->font().bold());
  ASSERT_EQ(Form63->ComboBox1->count(), 3);
  EXPECT_EQ(Form63->ComboBox1->itemText(2), QStringLiteral("на печать выводятся и отчеты, и служебные вносы и выносы"));
  EXPECT_TRUE(Form63->ComboBox1->isEditable());
  EXPECT_EQ(Form63->ComboBox1->currentIndex(), -1);
  EXPECT_TRUE(Form63->Edit1->text().isEmpty());
  EXPECT_TRUE(Form63->Edit3->isReadOnly());
  EXPECT_TRUE(Form63->Edit5->isReadOnly());
  WithWindow([] {
    Fill("1", "2");
    Form63->ComboBox1->setCurrentIndex(2);
    SaveScreenshot(Form63, QStringLiteral("Form63"));
  });
}

// The data is password, first number, last number and item index, each closed by a semicolon. The
// numbers go out as text and not reformatted: "007" keeps its zeros and "+1" its sign. A range
// from 20 down to 10 is sent as well.
TEST_F(ZReportCopiesWindowTest, TheNumbersGoOutAsTypedWithTheItemIndex) {
  const struct {
    const char* first;
    const char* last;
    // Selects by index or by typed text. Typing an item's full text sends that item's index, here
    // 1, while a partial text such as "на печать" matches no item and sends -1.
    std::function<void()> pick;
    const char* data;
    const char* code;  // the simulator refuses -1 as out of range
  } cases[] = {
      {"20", "10", [] { Form63->ComboBox1->setCurrentIndex(-1); }, "135790;20;10;-1;", "0404"},
      {"007", "12", [] { Form63->ComboBox1->setCurrentIndex(0); }, "135790;007;12;0;", "0000"},
      {"+1", "1", [] { Form63->ComboBox1->setCurrentIndex(2); }, "135790;+1;1;2;", "0000"},
      {"3", "4",
       [] { Form63->ComboBox1->setEditText(QStringLiteral("на печать выводятся только служебные вносы и выносы")); },
       "135790;3;4;1;", "0000"},
      {"3", "4", [] { Form63->ComboBox1->setEditText(QStringLiteral("на печать")); }, "135790;3;4;-1;", "0404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    WithWindow([&] {
      Fill(c.first, c.last);
      c.pick();
      Form63->Button2->click();
      EXPECT_EQ(Form63->Edit3->text(), QString::fromLatin1(c.code));
    });
    // Takes the requests out of the record, so each round finds just its own one.
    const std::vector<sim::Request> sent = TakeRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd, 0xEF);
    EXPECT_EQ(sent[0].data, c.data);
  }
}

// Covers letters, empty fields, blanks, a tab and a semicolon, which would otherwise add a field
// to the data. 2147483648 is one more than a signed 32-bit number can hold.
TEST_F(ZReportCopiesWindowTest, ANumberThatIsNoWholeNumberIsRefusedBeforeAnythingIsSent) {
  // A blank around a number would go out with it: refused like any other stray character.
  const char* const cases[][2] = {{"12a", "5"}, {"5", ""},  {"", "5"},   {"5", " "},  {"2147483648", "1"},
                                  {"1;", "2"},  {"1", "2\t"}, {" 5", "6"}, {"5", "6 "}, {"5 ", " 6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c[0]) + "/" + c[1]);
    presenter_.clear();
    WithWindow([&] {
      Fill(c[0], c[1]);
      Form63->Button2->click();
    });
    // Exactly one message is expected, even for the last pair, where both numbers are bad.
    EXPECT_EQ(presenter_.messages(), QStringList{kBadNumber});
  }
  // Checked once after the loop, which covers every pair because nothing clears the requests in
  // between.
  EXPECT_TRUE(Requests().empty());
}

// The status edit is filled only when a reply with status bytes came back and something was wrong.
// Success and timeout leave it untouched.
TEST_F(ZReportCopiesWindowTest, WhatEachReplyShows) {
  const struct {
    const char* name;
    std::function<void(sim::Register&)> setUp;
    QString message;
    bool statusShown;
    // Holds the register's code if the reply was sound, and the fault text if it timed out or
    // failed the checksum.
    QString code;  // in the result-code edit
  } cases[] = {
      {"success", [](sim::Register&) {}, kSuccess, false, QStringLiteral("0000")},
      {"refused",
       [](sim::Register& r) {
         r.On(0xEF, [](sim::Register& reg, const sim::Request&) { return sim::MakeReply(reg, {}, "0006"); });
       },
       kHeading + QStringLiteral("Неверный пароль доступа!"), true, QStringLiteral("0006")},
      {"timeout", [](sim::Register& r) { r.AddFault(sim::Fault{sim::Fault::Silence, -1}); },
       kHeading + QStringLiteral("Таймаут устройства! Ошибка!"), false, QStringLiteral("Таймаут устройства! Ошибка!")},
      // A spoilt reply with the code "0000" shows the fault, never "Успешно!" or "0000".
      {"bad checksum", [](sim::Register& r) { r.AddFault(sim::Fault{sim::Fault::BadChecksum, -1}); },
       kHeading + QStringLiteral("Ошибка приема данных! Неверная контрольная сумма!"), true,
       QStringLiteral("Ошибка приема данных! Неверная контрольная сумма!")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Register reg;
    presenter_.clear();
    reg_.ClearFaults();
    // Restores the plain success answer, which the "refused" case replaces. It has to run before
    // setUp, or it would overwrite that case's own handler.
    reg_.On(0xEF, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r); });
    c.setUp(reg_);
    SetRegisterStatus({0x01, 0x02, 0, 0x2A, 0, 0x40});
    WithWindow([&] {
      Fill("1", "2");
      Form63->Edit5->setText(kKeptStatus);
      Form63->Button2->click();
      ASSERT_NE(Form2->LastReply, nullptr);
      EXPECT_EQ(Form2->LastReply->Command, 0xEF);
      EXPECT_EQ(Form63->Edit3->text(), c.code);
      // The six bytes appear in order as two-digit upper-case hex separated by blanks, so 0x2A in
      // byte 3 becomes the fourth group.
      EXPECT_EQ(Form63->Edit5->text(), c.statusShown ? QStringLiteral("01 02 00 2A 00 40") : kKeptStatus);
    });
    EXPECT_EQ(presenter_.messages(), QStringList{c.message});
  }
}

// The question mark opens the status window on top of this one without sending a command, and must
// leave StatusAvailable as it was.
TEST_F(ZReportCopiesWindowTest, TheQuestionMarkShowsTheLastReplyOfAnyWindow) {
  Form2->StatusAvailable = false;
  WithWindow([] {
    Form63->SpeedButton2->click();
    Form63->Button1->click();
    EXPECT_FALSE(Form63->isVisible());
  });
  EXPECT_FALSE(Form2->StatusAvailable);
  // Names are listed in the order of showing: the copies window first, then the status window
  // opened from it.
  EXPECT_EQ(ModalsShown(), (std::vector<QString>{QStringLiteral("Form63"), QStringLiteral("Form5")}));
  EXPECT_TRUE(Requests().empty());
}

}  // namespace
}  // namespace windowtest

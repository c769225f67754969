/*
 * Checks ScriptedPresenter, which records dialog requests and answers them from queues, and the
 * ui::Pause and ui::ProcessMessages calls that keep the event loop turning. Free functions such as
 * ui::MessageBox and ui::ShowModal reach whichever presenter is current. Constructing a
 * ScriptedPresenter makes it current and destroying it restores the previous one, so a test
 * creates it before the first dialog call. Two of the pause tests install their own clock through
 * platform::ScopedClock to measure the wait.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "platform/clock.h"
#include "ui/form.h"
#include "ui/presenter.h"
#include "ui/scripted_presenter.h"

namespace {

TEST(ScriptedPresenter, RecordsMessagesAndQuestionsInOrder) {
  ui::ScriptedPresenter p;
  ui::ShowMessage("Готово");
  ui::MessageBox("Удалить?", "Внимание", ui::Buttons::YesNo);
  EXPECT_EQ(ui::OpenFileName("Open", "*.txt", "/tmp"), "");
  ASSERT_EQ(p.shown.size(), 3u);
  EXPECT_EQ(p.shown[0].kind, ui::Shown::Message);
  EXPECT_EQ(p.shown[1].kind, ui::Shown::Question);
  EXPECT_EQ(p.shown[1].caption, "Внимание");
  EXPECT_EQ(p.shown[2].kind, ui::Shown::OpenFile);
  // Three requests were recorded but two texts come back: messages() takes in questions and leaves
  // out file dialogs.
  EXPECT_EQ(p.messages(), (QStringList{"Готово", "Удалить?"}));
  EXPECT_EQ(p.lastMessage(), "Удалить?");
}

TEST(ScriptedPresenter, AnswersFromTheQueueThenByDefault) {
  ui::ScriptedPresenter p;
  p.answer(ui::Reply::No);
  p.answer(ui::Reply::Cancel);
  struct Case { ui::Buttons buttons; ui::Reply want; };
  // Row order matters, as a call takes one answer off the front of the queue: No goes to the first
  // row, Cancel to the second, and the last three fall back to the defaults.
  const Case cases[] = {
      {ui::Buttons::YesNo, ui::Reply::No},          // queued
      {ui::Buttons::YesNoCancel, ui::Reply::Cancel},  // queued
      {ui::Buttons::YesNoCancel, ui::Reply::Yes},   // queue empty: Yes where there is a Yes
      {ui::Buttons::OkCancel, ui::Reply::Ok},
      {ui::Buttons::Ok, ui::Reply::Ok},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::MessageBox("q", "c", c.buttons), c.want);
  EXPECT_EQ(p.pendingAnswers(), 0);

  // The first default serves boxes with a Yes and a No, the second those with Ok and Cancel.
  p.setDefaultAnswers(ui::Reply::No, ui::Reply::Cancel);
  EXPECT_EQ(ui::MessageBox("q", "c", ui::Buttons::YesNo), ui::Reply::No);
  EXPECT_EQ(ui::MessageBox("q", "c", ui::Buttons::OkCancel), ui::Reply::Cancel);
}

TEST(ScriptedPresenter, FileDialogsTakeQueuedPathsThenCancel) {
  ui::ScriptedPresenter p;
  p.answerFile("/tmp/a.txt");
  p.answerFile("/tmp/b.txt");
  // Open and save dialogs share one queue, so the second path goes to the save dialog; the third
  // call finds it empty and returns "" as a cancelled dialog does.
  EXPECT_EQ(ui::OpenFileName("t", "f", ""), "/tmp/a.txt");
  EXPECT_EQ(ui::SaveFileName("t", "f", ""), "/tmp/b.txt");
  EXPECT_EQ(ui::SaveFileName("t", "f", ""), "");
  EXPECT_EQ(p.shown[1].kind, ui::Shown::SaveFile);
}

TEST(ScriptedPresenter, InstallsItselfAndPutsBackThePrevious) {
  // The final check for nullptr relies on this start: a presenter still installed by someone else
  // would be put back instead.
  ASSERT_EQ(ui::InstalledPresenter(), nullptr);
  {
    ui::ScriptedPresenter outer;
    EXPECT_EQ(&ui::CurrentPresenter(), &outer);
    {
      ui::ScriptedPresenter inner;
      EXPECT_EQ(&ui::CurrentPresenter(), &inner);
      ui::ShowMessage("inner");
      // A message goes to the innermost presenter alone and is not passed outwards.
      EXPECT_TRUE(outer.shown.empty());
    }
    EXPECT_EQ(&ui::CurrentPresenter(), &outer);
  }
  EXPECT_EQ(ui::InstalledPresenter(), nullptr);
}

class CountingForm : public ui::Form {
 public:
  void FormActivate() override { ++activations; }
  int activations = 0;
};

TEST(ScriptedPresenter, ShowModalShowsActivatesAndHidesTheForm) {
  ui::ScriptedPresenter p;
  CountingForm form;
  form.setWindowTitle("Настройки");
  // With no onModal hook set, the modal run ends as Rejected.
  EXPECT_EQ(ui::ShowModal(&form), QDialog::Rejected);
  EXPECT_EQ(form.activations, 1);
  EXPECT_FALSE(form.isVisible());

  bool visibleInside = false;
  p.onModal = [&](QDialog* shown) {
    // One activation from the first ShowModal plus one from this call makes 2, so the hook runs
    // after the form is visible and activated.
    visibleInside = shown->isVisible() && static_cast<CountingForm*>(shown)->activations == 2;
    return int(QDialog::Accepted);
  };
  EXPECT_EQ(ui::ShowModal(&form), QDialog::Accepted);
  EXPECT_TRUE(visibleInside);
  EXPECT_FALSE(form.isVisible());
  // The hook's return value becomes the form's own result as well as what ShowModal returns.
  EXPECT_EQ(form.result(), QDialog::Accepted);
  ASSERT_EQ(p.shown.size(), 2u);
  EXPECT_EQ(p.shown[0].kind, ui::Shown::Modal);
  EXPECT_EQ(p.shown[0].text, "Настройки");
}

TEST(Pause, PumpsMessagesForTheScaledTime) {
  platform::ScaledClock clock(1000);
  platform::ScopedClock scoped(&clock);
  bool queuedRan = false;
  bool timerRan = false;
  QObject context;
  // A queued call and a zero timer both need a running event loop, so a pause that merely slept
  // would leave both flags false.
  QMetaObject::invokeMethod(&context, [&] { queuedRan = true; }, Qt::QueuedConnection);
  QTimer::singleShot(0, &context, [&] { timerRan = true; });
  const int64_t start = clock.NowMs();
  ui::Pause(60000);  // a minute in the program's terms
  EXPECT_TRUE(queuedRan);
  EXPECT_TRUE(timerRan);
  EXPECT_GE(clock.NowMs() - start, clock.TimeoutMs(60000));
  EXPECT_EQ(clock.pauses(), 0);  // not a plain sleep
}

// A clock whose every reading is one millisecond later than the one before.
class SteppingClock : public platform::ScaledClock {
 public:
  // Time advances with the readings themselves, so a loop polling for the end of a wait would show
  // up as a high count.
  int64_t NowMs() const override { return ++readings_; }
  mutable int64_t readings_ = 0;
};

TEST(Pause, OnceTheProgramIsEndingWaitsWithoutSpinning) {
  SteppingClock clock;
  platform::ScopedClock scoped(&clock);
  QObject context;
  // Run from a timer because QCoreApplication::exit() acts on a loop that is already running;
  // called before exec() it would have no effect.
  QTimer::singleShot(0, &context, [&] {
    QCoreApplication::exit(0);
    ui::Pause(500);  // 5 ms: 5 readings of this clock
    // No nested loop can run now; the pause does not go round reading the clock.
    EXPECT_LE(clock.readings_, 2);
  });
  EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST(Pause, ProcessMessagesRunsPendingWork) {
  bool ran = false;
  QObject context;
  QMetaObject::invokeMethod(&context, [&] { ran = true; }, Qt::QueuedConnection);
  ui::ProcessMessages();
  EXPECT_TRUE(ran);
}

}  // namespace

/*
 * Exercises ui::Form with live Qt windows: when its activation runs, what Esc and the close box
 * do, and which size a form opens at. Two small subclasses count or change what the base class
 * calls. A test shows a form, drains the event queue with Process, then reads the counters.
 * Activation is queued, so a counter read before Process still has its old value. Tests that raise
 * messages or modal windows first create a ui::ScriptedPresenter, which answers in place of a
 * user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/presenter.h"
#include "ui/scripted_presenter.h"

namespace {

// A dialog with a "cancel" button whose handler must not run on Esc or the close box,
// and a reject() of its own that must not run either.
class TestForm : public ui::Form {
 public:
  TestForm() {
    auto* layout = new QVBoxLayout(this);
    cancel = new QPushButton("Отменить", this);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] { ++cancelClicks; });
  }
  void FormActivate() override {
    ++activations;
    if (messageOnActivate) ui::ShowMessage("activated");
  }
  void reject() override {
    // Counted before handing on to the base, so a close that goes through the virtual reject()
    // leaves a trace even though it still works.
    ++rejectCalls;
    ui::Form::reject();
  }

  QPushButton* cancel;
  int activations = 0;
  int cancelClicks = 0;
  int rejectCalls = 0;
  bool messageOnActivate = false;
};

void Process() { ui::ProcessMessages(); }

TEST(Form, ActivatesOncePerShowingAfterItIsVisible) {
  TestForm form;
  form.show();
  EXPECT_EQ(form.activations, 0);  // not inside show(): queued until the window is up
  Process();
  EXPECT_EQ(form.activations, 1);
  Process();
  // A repaint request and further pumping belong to the same showing and must leave the count at
  // 1.
  form.update();
  Process();
  EXPECT_EQ(form.activations, 1);

  // Hiding and showing again starts a new showing, so the count goes from 1 to 2.
  form.hide();
  form.show();
  Process();
  EXPECT_EQ(form.activations, 2);
}

TEST(Form, HiddenBeforeItsTurnIsNotActivated) {
  TestForm form;
  form.show();
  // The activation asked for by show() is still in the queue here, and hiding the form must cancel
  // it.
  form.hide();
  Process();
  EXPECT_EQ(form.activations, 0);
}

TEST(Form, MessageShownByActivationDoesNotActivateAgain) {
  ui::ScriptedPresenter p;
  TestForm form;
  form.messageOnActivate = true;
  // The harder setting: a message that took the focus and gave it back could count as a focus
  // return. The second Process below runs anything the first one queued.
  form.setActivateOnFocusReturn(true);
  form.show();
  Process();
  Process();
  EXPECT_EQ(form.activations, 1);
  EXPECT_EQ(p.messages(), QStringList{"activated"});
}

// Moves the focus to another window and back.
void FocusElsewhereAndBack(QWidget* form) {
  QDialog other;
  other.show();
  other.activateWindow();
  // activateWindow() is a request to the window system, so Qt's own active window is set as well.
  QApplication::setActiveWindow(&other);
  Process();
  other.hide();
  form->activateWindow();
  QApplication::setActiveWindow(form);
  Process();
}

TEST(Form, FocusReturnActivatesOnlyWhenAskedTo) {
  struct Case { bool everyFocus; int want; };
  // The showing itself gives 1; the return of the focus adds one in the second case, 1 + 1 = 2.
  const Case cases[] = {{false, 1}, {true, 2}};
  for (const Case& c : cases) {
    TestForm form;
    form.setActivateOnFocusReturn(c.everyFocus);
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    Process();
    // Becoming active as part of the first showing must not count as a focus return, even with the
    // setting on.
    ASSERT_EQ(form.activations, 1);
    ASSERT_TRUE(form.isActiveWindow());
    FocusElsewhereAndBack(&form);
    ASSERT_TRUE(form.isActiveWindow());
    EXPECT_EQ(form.activations, c.want) << c.everyFocus;
  }
}

TEST(Form, EscAndCloseBoxCloseWithoutAnyHandler) {
  enum How { Esc, CloseBox };
  for (How how : {Esc, CloseBox}) {
    TestForm form;
    // QDialog::Rejected is 0, so -1 keeps a finished signal that never came from passing as a
    // rejection.
    int finished = -1;
    QObject::connect(&form, &QDialog::finished, &form, [&](int r) { finished = r; });
    form.show();
    Process();
    form.cancel->setFocus();
    if (how == Esc) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(form.cancel, &press);  // goes up from the focused button
    } else {
      form.close();
    }
    Process();
    EXPECT_FALSE(form.isVisible()) << how;
    EXPECT_EQ(form.cancelClicks, 0) << how;
    EXPECT_EQ(form.rejectCalls, 0) << how;
    EXPECT_EQ(finished, QDialog::Rejected) << how;
  }
}

// Counterpart of the Esc test: a form that swallowed more keys than Esc would leave the click
// count at 0.
TEST(Form, OtherKeysStillReachTheDialog) {
  TestForm form;
  form.show();
  Process();
  form.cancel->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(form.cancel, &press);  // Enter on a focused button presses it
  Process();
  EXPECT_EQ(form.cancelClicks, 1);
}

// A form with a tall box that its activation may hide.
class BoxForm : public ui::Form {
 public:
  BoxForm() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QPushButton("Открыть", this));
    box = new QPlainTextEdit(this);
    // Makes the box a large share of the size hint, so a size worked out anew after hiding it
    // would differ clearly.
    box->setMinimumHeight(150);
    layout->addWidget(box);
  }
  void FormActivate() override {
    if (hideOnActivate) box->hide();
  }

  QPlainTextEdit* box;
  bool hideOnActivate = false;
};

// Gives text such as "500x360", so a failed comparison prints readable sizes.
std::string SizeText(const QSize& size) {
  return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

TEST(Form, OpensAtItsOwnSizeEveryTime) {
  enum Between { HiddenByActivation, HiddenWhileOpen, ResizedByTheProgram };
  struct Case {
    const char* name;
    Between between;
    QSize later;  // the size of the later openings; empty: the form's own
  };
  const Case cases[] = {
      {"box hidden by the activation", HiddenByActivation, QSize()},
      {"box hidden while the window is open", HiddenWhileOpen, QSize()},
      {"size the program gives the window", ResizedByTheProgram, QSize(500, 360)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ScriptedPresenter presenter;
    BoxForm form;
    form.hideOnActivate = c.between == HiddenByActivation;
    form.ensurePolished();
    // Taken after polishing, when the style has been applied, and while the box is still visible.
    const QSize own = form.sizeHint();
    std::vector<QSize> sizes;
    presenter.onModal = [&](QDialog*) {
      // Recorded before the box is hidden, so in the HiddenWhileOpen case the hiding can show up
      // in the second and third sizes but not in the first.
      sizes.push_back(form.size());
      if (c.between == HiddenWhileOpen) form.box->hide();
      Process();
      return int(QDialog::Rejected);
    };
    ui::ShowModal(&form);
    // Falls between the first and second openings: the first size is still the form's own, the
    // other two are 500x360.
    if (c.between == ResizedByTheProgram) form.resize(c.later);
    ui::ShowModal(&form);
    ui::ShowModal(&form);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_EQ(SizeText(sizes[0]), SizeText(own));
    // A default QSize() counts as empty, so the first two cases expect the form's own size in all
    // three openings.
    const QSize later = c.later.isEmpty() ? own : c.later;
    EXPECT_EQ(SizeText(sizes[1]), SizeText(later));
    EXPECT_EQ(SizeText(sizes[2]), SizeText(later));
  }
}

}  // namespace

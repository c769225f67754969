/*
 * Sends messages, questions, file dialogs and modal runs to one replaceable object, and pumps the
 * event queue for code that has to wait. The free functions look the presenter up at each call, so
 * installing another takes effect from the next call on. With none installed, a built-in presenter
 * opens the Qt dialogs over the active window. Pause waits by the platform clock and runs nested
 * event loops, so other handlers can run before it returns.
 */
#include "ui/presenter.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <thread>

#include "platform/clock.h"

namespace ui {
namespace {

QMessageBox::StandardButtons ButtonsOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::Ok: return QMessageBox::Ok;
    case Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  // Reached only by a value outside the enumeration; the box then still has a button to close it.
  return QMessageBox::Ok;
}

Reply ReplyOf(int button) {
  switch (button) {
    case QMessageBox::Yes: return Reply::Yes;
    case QMessageBox::No: return Reply::No;
    case QMessageBox::Ok: return Reply::Ok;
    // Any result other than Yes, No or Ok counts as Cancel, so callers have one negative answer
    // for a box left without a choice.
    default: return Reply::Cancel;
  }
}

// Message boxes, file dialogs and exec() on the screen.
class RealPresenter : public Presenter {
 public:
  void ShowMessage(const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
  }
  Reply Ask(const QString& text, const QString& caption, Buttons buttons) override {
    QMessageBox box(QMessageBox::NoIcon, caption, text, ButtonsOf(buttons), QApplication::activeWindow());
    return ReplyOf(box.exec());
  }
  QString OpenFileName(const QString& title, const QString& filter, const QString& dir) override {
    // Qt takes the directory before the filter, the reverse of this interface's order.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, dir, filter);
  }
  QString SaveFileName(const QString& title, const QString& filter, const QString& dir) override {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter);
  }
  int ShowModal(QDialog* form) override { return form->exec(); }
};

Presenter* g_installed = nullptr;

}  // namespace

Presenter& CurrentPresenter() {
  static RealPresenter real;
  // The installed presenter wins; the static one is built on the first call and serves whenever
  // g_installed is null.
  if (g_installed) return *g_installed;
  return real;
}

Presenter* InstalledPresenter() { return g_installed; }

// Only the pointer is stored, so p must stay alive until another presenter or nullptr is set.
void SetPresenter(Presenter* p) { g_installed = p; }

void ShowMessage(const QString& text) { CurrentPresenter().ShowMessage(text); }

Reply MessageBox(const QString& text, const QString& caption, Buttons buttons) {
  return CurrentPresenter().Ask(text, caption, buttons);
}

QString OpenFileName(const QString& title, const QString& filter, const QString& dir) {
  return CurrentPresenter().OpenFileName(title, filter, dir);
}

QString SaveFileName(const QString& title, const QString& filter, const QString& dir) {
  return CurrentPresenter().SaveFileName(title, filter, dir);
}

QString SaveFileNameNoOverwriteQuestion(const QString& title, const QString& filter, const QString& dir) {
  // The Presenter interface has no option for the overwrite question, so the real case calls
  // QFileDialog directly instead of going through CurrentPresenter.
  if (g_installed) return g_installed->SaveFileName(title, filter, dir);
  return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, dir, filter, nullptr,
                                      QFileDialog::DontConfirmOverwrite);
}

int ShowModal(QDialog* form) { return CurrentPresenter().ShowModal(form); }

void ProcessMessages() {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Pause(int ms) {
  platform::Clock& clock = platform::CurrentClock();
  // A negative time-out becomes 0: pending messages are then processed once and the wait loop is
  // not entered.
  const int wait = std::max(clock.TimeoutMs(ms), 0);
  if (!QCoreApplication::instance()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    return;
  }
  ProcessMessages();
  // Taken after ProcessMessages, so the time its handlers use does not shorten the wait.
  const int64_t deadline = clock.NowMs() + wait;
  // Something other than the timer may end the loop early, so the rest is worked out again from
  // the deadline: with a wait of 1000 ms and an exit after 400, the next round runs for 600.
  for (int64_t left = wait; left > 0; left = deadline - clock.NowMs()) {
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(static_cast<int>(left));
    // -1: no loop runs any more (the program is ending); the rest passes without pumping.
    if (loop.exec() < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));
      return;
    }
  }
}

}  // namespace ui

#include "ui/form.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace ui {

Form::Form(QWidget* parent) : QDialog(parent) {}

void Form::queueActivate() {
  const quint64 showing = showing_;
  QMetaObject::invokeMethod(this, [this, showing] { runActivate(showing); }, Qt::QueuedConnection);
}

void Form::runActivate(quint64 showing) {
  // A window hidden (or shown again) before its turn came is not activated for that showing.
  if (showing != showing_ || !isVisible() || activating_) return;
  activating_ = true;
  FormActivate();
  activating_ = false;
  lostFocus_ = false;
}

void Form::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;  // the window system's own re-showing, e.g. restore
  ++showing_;
  lostFocus_ = false;
  queueActivate();
}

void Form::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) ++showing_;
}

void Form::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isVisible() || activating_) return;
  if (!isActiveWindow()) {
    lostFocus_ = true;
  } else if (lostFocus_ && activateOnFocusReturn_) {
    lostFocus_ = false;
    queueActivate();
  }
}

void Form::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    QDialog::done(QDialog::Rejected);  // no button handler runs
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent* event) {
  if (isVisible()) QDialog::done(QDialog::Rejected);
  event->accept();
}

}  // namespace ui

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

// Qt fits a window the program never resized to its layout again at each showing, so
// controls hidden since the last one (by an activation, say) would change its size.
// Such a window opens at the size of its first showing, larger only where its controls
// need the room.
void Form::setVisible(bool visible) {
  const bool refit = visible && !isVisible() && ownSize_.isValid() && !testAttribute(Qt::WA_Resized);
  if (refit) resize(ownSize_);
  QDialog::setVisible(visible);
  if (refit) setAttribute(Qt::WA_Resized, false);
  if (visible && !ownSize_.isValid()) ownSize_ = size();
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

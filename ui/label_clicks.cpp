/*
 * Turns the mouse events of a QLabel, which has no click signals, into calls of two handlers
 * through an event filter owned by the label.
 */
#include "ui/label_clicks.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace ui {

namespace {

class LabelClicks : public QObject {
 public:
  LabelClicks(QLabel* label, std::function<void()> click, std::function<void()> doubleClick)
      : QObject(label), click_(std::move(click)), doubleClick_(std::move(doubleClick)) {}

 protected:
  // A double-click arrives as press, release, double-click, release: click_ runs at the first
  // release, doubleClick_ at the third event, and the last release is skipped because
  // inDoubleClick_ holds until the next press.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto left = [event] { return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton; };
    if (event->type() == QEvent::MouseButtonRelease && left() && !inDoubleClick_) {
      if (click_) click_();
    } else if (event->type() == QEvent::MouseButtonDblClick && left()) {
      // Set before the handler runs, so a release that arrives in a nested event loop of
      // doubleClick_ is skipped too.
      inDoubleClick_ = true;
      if (doubleClick_) doubleClick_();
    } else if (event->type() == QEvent::MouseButtonPress) {
      inDoubleClick_ = false;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> click_;
  std::function<void()> doubleClick_;
  bool inDoubleClick_ = false;
};

}  // namespace

void OnLabelClicks(QLabel* label, std::function<void()> click, std::function<void()> doubleClick) {
  label->installEventFilter(new LabelClicks(label, std::move(click), std::move(doubleClick)));
}

}  // namespace ui

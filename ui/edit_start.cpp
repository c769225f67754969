#include "ui/edit_start.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace ui {

namespace {

// Keeps the program's texts of one edit at their start. setText clears the modified flag
// and leaves the cursor at the end; typing sets the flag. A text set again unchanged
// gives no textChanged, only the cursor's move to the end: such a move, made while no key,
// mouse or input-method event of the edit is handled, is taken back as well. A tool tip
// the edit already had (a hint of what it holds) stays above the text.
class StartKeeper : public QObject {
 public:
  explicit StartKeeper(QLineEdit* edit) : QObject(edit), edit_(edit), hint_(edit->toolTip()) {
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &StartKeeper::Show);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &StartKeeper::Moved);
    Show(edit->text());
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (!handlingInput_ && IsInput(event->type())) {
      handlingInput_ = true;
      QTimer::singleShot(0, this, [this] { handlingInput_ = false; });
    }
    return false;
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::InputMethod:
      case QEvent::ContextMenu:
      case QEvent::Drop:
        return true;
      default:
        return false;
    }
  }

  void Show(const QString& text) {
    edit_->setToolTip(hint_.isEmpty() || text.isEmpty() ? hint_ + text : hint_ + QLatin1Char('\n') + text);
    if (!edit_->isModified()) edit_->setCursorPosition(0);
  }

  void Moved() {
    const int at = edit_->cursorPosition();
    if (!handlingInput_ && at > 0 && at == edit_->text().size() && !edit_->isModified() && !edit_->hasSelectedText())
      edit_->setCursorPosition(0);
  }

  QLineEdit* const edit_;
  const QString hint_;
  bool handlingInput_ = false;
};

}  // namespace

void ShowTextFromStart(QLineEdit* edit) { new StartKeeper(edit); }

}  // namespace ui

// Base of every dialog window: activation once per showing, one size at every showing,
// Esc and close box just close.
#pragma once

#include <QDialog>
#include <QSize>

namespace ui {

class Form : public QDialog {
  Q_OBJECT

 public:
  explicit Form(QWidget* parent = nullptr);

  // Runs once per showing, after the window is visible; not again when a message box
  // or a child dialog closes (unless activation on every return of focus is set).
  virtual void FormActivate() {}

  // Opt-in: FormActivate also runs whenever the window becomes active again after
  // another window had the focus during the same showing.
  void setActivateOnFocusReturn(bool on) { activateOnFocusReturn_ = on; }
  bool activateOnFocusReturn() const { return activateOnFocusReturn_; }

  // A window the program never resized opens at the size of its first showing.
  void setVisible(bool visible) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void queueActivate();
  void runActivate(quint64 showing);

  bool activateOnFocusReturn_ = false;
  bool lostFocus_ = false;
  bool activating_ = false;
  quint64 showing_ = 0;
  QSize ownSize_;  // the size Qt fitted the form to at its first showing
};

}  // namespace ui

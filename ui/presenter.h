// Every message box, file dialog and modal run goes through here so tests can answer them.
#pragma once

#include <QString>

class QDialog;

namespace ui {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Reply { Ok, Cancel, Yes, No };

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Plain modal message with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // Message box with buttons.
  virtual Reply Ask(const QString& text, const QString& caption, Buttons buttons) = 0;
  // Empty when cancelled.
  virtual QString OpenFileName(const QString& title, const QString& filter, const QString& dir) = 0;
  virtual QString SaveFileName(const QString& title, const QString& filter, const QString& dir) = 0;
  // Modal run; QDialog::Accepted or QDialog::Rejected.
  virtual int ShowModal(QDialog* form) = 0;
};

// The real one (QMessageBox, QFileDialog, exec()) unless a test installed another.
Presenter& CurrentPresenter();
// nullptr: the real one again. The caller keeps ownership.
void SetPresenter(Presenter* p);
// The presenter a test installed; nullptr while the real one is in use.
Presenter* InstalledPresenter();

void ShowMessage(const QString& text);
Reply MessageBox(const QString& text, const QString& caption, Buttons buttons);
QString OpenFileName(const QString& title, const QString& filter, const QString& dir);
QString SaveFileName(const QString& title, const QString& filter, const QString& dir);
// The save dialog that does not ask before overwriting an existing file (a test's
// presenter answers it like SaveFileName).
QString SaveFileNameNoOverwriteQuestion(const QString& title, const QString& filter, const QString& dir);
int ShowModal(QDialog* form);

// Runs pending window messages.
void ProcessMessages();
// A pause that keeps the window alive: pumps messages until
// platform::CurrentClock().TimeoutMs(ms) has passed (once the program is ending, it
// only waits).
void Pause(int ms);

}  // namespace ui

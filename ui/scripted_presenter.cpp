/*
 * Stands in for the real dialogs while it exists: each call is recorded in shown, then answered
 * from a queue or a default. Questions take from one queue, and the open and save dialogs share
 * another, so file answers must be queued in the order the dialogs come. Modal forms are really
 * shown, but onModal decides their result in place of exec().
 */
#include "ui/scripted_presenter.h"

#include <QDialog>

namespace ui {

ScriptedPresenter::ScriptedPresenter() : previous_(InstalledPresenter()) { SetPresenter(this); }

ScriptedPresenter::~ScriptedPresenter() {
  // Restores only while this one is still installed, so a presenter set later is not displaced.
  // Nested presenters must be destroyed in reverse order, as each puts back the pointer it saw.
  if (InstalledPresenter() == this) SetPresenter(previous_);
}

void ScriptedPresenter::ShowMessage(const QString& text) { shown.push_back({Shown::Message, text, QString()}); }

Reply ScriptedPresenter::Ask(const QString& text, const QString& caption, Buttons buttons) {
  shown.push_back({Shown::Question, text, caption});
  if (!answers_.empty()) {
    // A queued answer is returned as it is, without checking that the question offers such a
    // button.
    const Reply r = answers_.front();
    answers_.pop_front();
    return r;
  }
  const bool hasYes = buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel;
  return hasYes ? defaultYes_ : defaultOk_;
}

QString ScriptedPresenter::nextFile() {
  if (files_.empty()) return QString();
  const QString path = files_.front();
  files_.pop_front();
  return path;
}

QString ScriptedPresenter::OpenFileName(const QString& title, const QString& filter, const QString&) {
  shown.push_back({Shown::OpenFile, title, filter});
  return nextFile();
}

QString ScriptedPresenter::SaveFileName(const QString& title, const QString& filter, const QString&) {
  shown.push_back({Shown::SaveFile, title, filter});
  return nextFile();
}

int ScriptedPresenter::ShowModal(QDialog* form) {
  shown.push_back({Shown::Modal, form->windowTitle(), form->objectName()});
  form->show();
  // Lets the events queued by show() run before onModal looks at the form.
  ProcessMessages();
  int result = QDialog::Rejected;
  if (onModal) result = onModal(form);
  else ProcessMessages();
  // onModal may already have closed the form.
  if (form->isVisible()) form->hide();
  // Makes form->result() agree with the returned value, as it would after exec().
  form->setResult(result);
  return result;
}

QStringList ScriptedPresenter::messages() const {
  QStringList out;
  for (const Shown& s : shown)
    if (s.kind == Shown::Message || s.kind == Shown::Question) out.append(s.text);
  return out;
}

QString ScriptedPresenter::lastMessage() const {
  const QStringList all = messages();
  return all.isEmpty() ? QString() : all.last();
}

}  // namespace ui

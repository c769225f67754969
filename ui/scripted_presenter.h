// A presenter for tests: records everything shown and answers from queues, never blocks.
#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "ui/presenter.h"

namespace ui {

// What was shown: a message's or question's text and caption; a file dialog's title
// and filter; a modal form's window title and object name.
struct Shown {
  enum Kind { Message, Question, OpenFile, SaveFile, Modal } kind;
  QString text;
  QString caption;
};

class ScriptedPresenter : public Presenter {
 public:
  // Installs itself; the destructor puts back the presenter that was in use before.
  ScriptedPresenter();
  ~ScriptedPresenter() override;
  ScriptedPresenter(const ScriptedPresenter&) = delete;
  ScriptedPresenter& operator=(const ScriptedPresenter&) = delete;

  void ShowMessage(const QString& text) override;
  Reply Ask(const QString& text, const QString& caption, Buttons buttons) override;
  QString OpenFileName(const QString& title, const QString& filter, const QString& dir) override;
  QString SaveFileName(const QString& title, const QString& filter, const QString& dir) override;
  int ShowModal(QDialog* form) override;

  // Everything shown, in order.
  std::vector<Shown> shown;
  // Texts of Message and Question entries.
  QStringList messages() const;
  // The last Message or Question text; empty when none.
  QString lastMessage() const;
  void clear() { shown.clear(); }

  // Queued answers for Ask. With the queue empty the default answer is given: a
  // question with a Yes button gets defaultYes, one without gets defaultOk.
  void answer(Reply r) { answers_.push_back(r); }
  void setDefaultAnswers(Reply yes, Reply ok) { defaultYes_ = yes; defaultOk_ = ok; }
  // Queued answers for the file dialogs (empty queue: "" = cancelled).
  void answerFile(const QString& path) { files_.push_back(path); }
  // Answers still queued.
  int pendingAnswers() const { return static_cast<int>(answers_.size()); }
  int pendingFiles() const { return static_cast<int>(files_.size()); }

  // Called for ShowModal with the form shown (not exec'd) and its activation run; its
  // result is returned and the form hidden. Unset: the form is shown, messages
  // processed, the form hidden, Rejected returned.
  std::function<int(QDialog*)> onModal;

 private:
  QString nextFile();

  Presenter* previous_ = nullptr;
  std::deque<Reply> answers_;
  std::deque<QString> files_;
  Reply defaultYes_ = Reply::Yes;
  Reply defaultOk_ = Reply::Ok;
};

}  // namespace ui

// The application object: catches exceptions that escape an event handler and hands
// them to the installed handler, or shows them and goes on.
#pragma once

#include <QApplication>
#include <functional>

namespace app {

class Application : public QApplication {
  Q_OBJECT

 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// The handler for an exception that escaped an event handler (its message text); unset,
// the message is shown and the program goes on.
using ExceptionHandler = std::function<void(const QString& message)>;
void SetExceptionHandler(ExceptionHandler handler);
bool HasExceptionHandler();

// What the application does with an escaped exception: the handler, or the message.
void HandleException(const QString& message);

// Ends the program: open modal windows end as cancelled and every message loop stops.
void Terminate();
// Whether Terminate ran (tests clear it).
bool TerminateRequested();
void ClearTerminateRequest();

}  // namespace app

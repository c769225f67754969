/*
 * Routes exceptions that escape Qt event handlers to one replaceable handler, and ends the program
 * by closing modal windows before leaving the event loop. The override of notify catches them, and
 * HandleException picks the installed handler or a plain message. Terminate also leaves a flag set
 * until ClearTerminateRequest resets it.
 */
#include "app/application.h"

#include <QDialog>
#include <exception>

#include "ui/presenter.h"

namespace app {

namespace {

ExceptionHandler& Handler() {
  static ExceptionHandler handler;
  return handler;
}

bool g_terminate = false;

// Bounds the closing of stacked modal windows.
constexpr int kMaxModalWindows = 100;

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    HandleException(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    HandleException(QString());
  }
  // An event whose handler threw is reported to Qt as not handled.
  return false;
}

void SetExceptionHandler(ExceptionHandler handler) { Handler() = std::move(handler); }

bool HasExceptionHandler() { return static_cast<bool>(Handler()); }

void HandleException(const QString& message) {
  if (Handler()) {
    Handler()(message);
    return;
  }
  ui::ShowMessage(message);
}

void Terminate() {
  g_terminate = true;
  for (int i = 0; i < kMaxModalWindows; ++i) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) break;
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
    // A window can refuse to close; hiding it lets the next pass reach the one beneath.
    if (QApplication::activeModalWidget() == modal) modal->hide();
  }
  QCoreApplication::exit(0);
}

bool TerminateRequested() { return g_terminate; }

void ClearTerminateRequest() { g_terminate = false; }

}  // namespace app

#include "moc_application.cpp"

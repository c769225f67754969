// First, before any system header: the link namespace meets POSIX link().
#include "app/main_window.h"

#include "app/windows.h"

#include <QString>
#include <exception>

#include "app/session_state.h"
#include "console/command_test_window.h"
#include "ui/presenter.h"

namespace app {

namespace {

void CreateForm1() {
  Form1 = new TForm1();
  Form1->FormCreate();
}
void DestroyForm1() {
  delete Form1;
  Form1 = nullptr;
}

void CreateForm2() { Form2 = new TForm2(); }
void DestroyForm2() {
  delete Form2;
  Form2 = nullptr;
}

void CreateForm14() { Form14 = new TForm14(); }
void DestroyForm14() {
  delete Form14;
  Form14 = nullptr;
}

}  // namespace

const std::vector<WindowEntry>& WindowRegistry() {
  static const std::vector<WindowEntry> windows = {
      {1, &CreateForm1, &DestroyForm1},
      {2, &CreateForm2, &DestroyForm2},
      {14, &CreateForm14, &DestroyForm14},
  };
  return windows;
}

bool CreateWindows(const std::vector<WindowEntry>& windows) {
  for (const WindowEntry& window : windows) {
    try {
      window.create();
    } catch (const std::exception& e) {
      ui::ShowMessage(QString::fromLocal8Bit(e.what()));
      return false;
    } catch (...) {
      ui::ShowMessage(QString());
      return false;
    }
  }
  return true;
}

void DestroyWindows(const std::vector<WindowEntry>& windows) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) it->destroy();
}

}  // namespace app

#include "app/main_window.h"

#include "app/windows.h"

#include <QString>
#include <exception>

#include "app/session_state.h"
#include "console/command_test_window.h"
#include "settings/date_time_window.h"
#include "settings/decimal_point_window.h"
#include "status/about_window.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"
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

void CreateForm3() { Form3 = new TForm3(); }
void DestroyForm3() {
  delete Form3;
  Form3 = nullptr;
}

void CreateForm5() { Form5 = new TForm5(); }
void DestroyForm5() {
  delete Form5;
  Form5 = nullptr;
}

void CreateForm14() { Form14 = new TForm14(); }
void DestroyForm14() {
  delete Form14;
  Form14 = nullptr;
}

void CreateForm27() { Form27 = new TForm27(); }
void DestroyForm27() {
  delete Form27;
  Form27 = nullptr;
}

void CreateForm32() { Form32 = new TForm32(); }
void DestroyForm32() {
  delete Form32;
  Form32 = nullptr;
}

void CreateForm60() { Form60 = new TForm60(); }
void DestroyForm60() {
  delete Form60;
  Form60 = nullptr;
}

}  // namespace

const std::vector<WindowEntry>& WindowRegistry() {
  static const std::vector<WindowEntry> windows = {
      {1, &CreateForm1, &DestroyForm1},
      {2, &CreateForm2, &DestroyForm2},
      {3, &CreateForm3, &DestroyForm3},
      {5, &CreateForm5, &DestroyForm5},
      {14, &CreateForm14, &DestroyForm14},
      {27, &CreateForm27, &DestroyForm27},
      {32, &CreateForm32, &DestroyForm32},
      {60, &CreateForm60, &DestroyForm60},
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

#include "app/main_window.h"

#include "app/windows.h"

#include <QString>
#include <exception>

#include "console/command_test_window.h"
#include "console/script_runner_window.h"
#include "console/variables_window.h"
#include "session/session_state.h"
#include "settings/date_time_window.h"
#include "settings/decimal_point_window.h"
#include "status/about_window.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"
#include "ui/presenter.h"

namespace app {

const std::vector<WindowEntry>& WindowRegistry() {
  static const std::vector<WindowEntry> windows = {
      Window<TForm1, &Form1>(1),
      Window<TForm2, &Form2>(2),
      Window<TForm3, &Form3>(3),
      Window<TForm5, &Form5>(5),
      Window<TForm14, &Form14>(14),
      Window<TForm27, &Form27>(27),
      Window<TForm28, &Form28>(28),
      Window<TForm32, &Form32>(32),
      Window<TForm40, &Form40>(40),
      Window<TForm60, &Form60>(60),
  };
  return windows;
}

QWidget* WindowByNumber(int number) {
  for (const WindowEntry& window : WindowRegistry())
    if (window.number == number) return window.instance();
  return nullptr;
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

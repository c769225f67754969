/*
 * Keeps the table of the program's windows and creates, finds and destroys them through it. Each
 * row ties a window type to its global pointer and its number. RunProgram hands the table to
 * CreateWindows, enters the message loop only if that succeeds, and calls DestroyWindows in both
 * cases. The order of the rows is thus the creation order, and its reverse the order of
 * destruction.
 */
#include "app/main_window.h"

#include "app/windows.h"

#include <QString>
#include <exception>

#include "console/command_test_window.h"
#include "console/script_runner_window.h"
#include "console/variables_window.h"
#include "network/access_test_window.h"
#include "network/acquirer_server_window.h"
#include "network/acquirer_session_window.h"
#include "network/klef_server_window.h"
#include "network/modem_report_window.h"
#include "network/modem_state_window.h"
#include "network/remote_service_server_window.h"
#include "network/sales_server_window.h"
#include "network/terk_window.h"
#include "sales/cash_drawer_window.h"
#include "sales/cash_payout_window.h"
#include "sales/dolm_window.h"
#include "sales/electronic_payment_window.h"
#include "sales/goods_window.h"
#include "sales/non_fiscal_receipt_window.h"
#include "sales/payment_types_window.h"
#include "sales/pending_receipt_window.h"
#include "sales/receipt_copy_window.h"
#include "sales/receipt_window.h"
#include "sales/service_cash_window.h"
#include "sales/tape_copy_window.h"
#include "sales/ticket_sales_window.h"
#include "session/session_state.h"
#include "settings/date_time_window.h"
#include "settings/decimal_point_window.h"
#include "settings/fiscal_params_window.h"
#include "settings/fiscalization_window.h"
#include "settings/header_lines_window.h"
#include "settings/id_dev_window.h"
#include "settings/logo_window.h"
#include "settings/mode_passwords_window.h"
#include "settings/operators_window.h"
#include "settings/program_confirm_window.h"
#include "settings/program_result_window.h"
#include "settings/register_params_window.h"
#include "settings/serial_number_window.h"
#include "status/about_window.h"
#include "status/additional_report_window.h"
#include "status/daily_reports_window.h"
#include "status/flash_memory_window.h"
#include "status/maintenance_window.h"
#include "status/periodic_report_window.h"
#include "status/resources_window.h"
#include "status/service_counters_window.h"
#include "status/sold_goods_report_window.h"
#include "status/status_bytes_tabs_window.h"
#include "status/status_bytes_window.h"
#include "status/z_report_copies_window.h"
#include "ui/presenter.h"
#include "wireless/gprs_module_window.h"
#include "wireless/wifi_params_window.h"
#include "wireless/wireless_test_window.h"

namespace app {

// The table is built on the first call and the same one is returned afterwards, so references to
// it stay valid while the program runs. A constructor that uses another window's pointer needs
// that window's row above its own: Form2, which holds the session state, comes second, so it is
// ready for the rows after it but not while Form1 is being built.
const std::vector<WindowEntry>& WindowRegistry() {
  // The numbers have gaps, so a number is not an index: window 5 sits at index 3. A new window
  // needs a number of its own, because WindowByNumber stops at the first match.
  static const std::vector<WindowEntry> windows = {
      Window<TForm1, &Form1>(1),
      Window<TForm2, &Form2>(2),
      Window<TForm3, &Form3>(3),
      Window<TForm5, &Form5>(5),
      Window<TForm6, &Form6>(6),
      Window<TForm7, &Form7>(7),
      Window<TForm8, &Form8>(8),
      Window<TForm9, &Form9>(9),
      Window<TForm10, &Form10>(10),
      Window<TForm11, &Form11>(11),
      Window<TForm12, &Form12>(12),
      Window<TForm13, &Form13>(13),
      Window<TForm14, &Form14>(14),
      Window<TForm15, &Form15>(15),
      Window<TForm19, &Form19>(19),
      Window<TForm20, &Form20>(20),
      Window<TForm21, &Form21>(21),
      Window<TForm22, &Form22>(22),
      Window<TForm23, &Form23>(23),
      Window<TForm24, &Form24>(24),
      Window<TForm25, &Form25>(25),
      Window<TForm26, &Form26>(26),
      Window<TForm27, &Form27>(27),
      Window<TForm28, &Form28>(28),
      Window<TForm31, &Form31>(31),
      Window<TForm32, &Form32>(32),
      Window<TForm34, &Form34>(34),
      Window<TForm35, &Form35>(35),
      Window<TForm36, &Form36>(36),
      Window<TForm37, &Form37>(37),
      Window<TForm38, &Form38>(38),
      Window<TForm39, &Form39>(39),
      Window<TForm40, &Form40>(40),
      Window<TForm41, &Form41>(41),
      Window<TForm42, &Form42>(42),
      Window<TForm44, &Form44>(44),
      Window<TForm47, &Form47>(47),
      Window<TForm49, &Form49>(49),
      Window<TForm50, &Form50>(50),
      Window<TForm51, &Form51>(51),
      Window<TForm53, &Form53>(53),
      Window<TForm54, &Form54>(54),
      Window<TForm56, &Form56>(56),
      Window<TForm57, &Form57>(57),
      Window<TForm58, &Form58>(58),
      Window<TForm59, &Form59>(59),
      Window<TForm60, &Form60>(60),
      Window<TForm61, &Form61>(61),
      Window<TForm62, &Form62>(62),
      Window<TForm63, &Form63>(63),
      Window<TForm64, &Form64>(64),
      Window<TForm65, &Form65>(65),
      Window<TForm66, &Form66>(66),
      Window<TForm67, &Form67>(67),
      Window<TForm68, &Form68>(68),
  };
  return windows;
}

// Searches the rows in order and asks the matching one for its current window. A number without a
// row, such as 4, gives null, so callers have to check the result.
QWidget* WindowByNumber(int number) {
  for (const WindowEntry& window : WindowRegistry())
    if (window.number == number) return window.instance();
  return nullptr;
}

// Stops at the first window that throws, shows the reason and returns false. The windows created
// before it are not undone here; the caller must still run DestroyWindows, as RunProgram does.
bool CreateWindows(const std::vector<WindowEntry>& windows) {
  for (const WindowEntry& window : windows) {
    try {
      window.create();
    } catch (const std::exception& e) {
      // what() is a narrow string, read here in the system's local encoding.
      ui::ShowMessage(QString::fromLocal8Bit(e.what()));
      return false;
    } catch (...) {
      // An exception not derived from std::exception offers no text to show, but it must still be
      // caught so that start-up ends through the same cleanup.
      ui::ShowMessage(QString());
      return false;
    }
  }
  return true;
}

// Runs backwards so that a window goes before those created ahead of it: Form2 outlives every
// window listed after it, and Form1 goes last. After a failed start the whole table is still
// passed in, so destroy() is also called for rows whose window was never created and has to cope
// with that.
void DestroyWindows(const std::vector<WindowEntry>& windows) {
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) it->destroy();
}

}  // namespace app

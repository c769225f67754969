// The fiscalization window: 40h with the serial number and the tax inspector's
// password, a bounded wait until the register answers again, then a confirmation printed
// in a non-fiscal receipt.
#pragma once

#include <string>

#include "ui/form.h"
#include "ui_fiscalization_window.h"

namespace qzlink {
struct TReply;
}

class TForm19 : public ui::Form, public Ui::TForm19 {
  Q_OBJECT

 public:
  explicit TForm19(QWidget* parent = nullptr);

  void Button2Click();
  void Button1Click();

  // The longest wait for the register after 40h, and the pause between its 80h requests
  // (both through the platform clock).
  static constexpr int kWaitLimitMs = 120000;
  static constexpr int kWaitPauseMs = 500;

 private:
  // True once the register answered 80h without error; false when the wait ran out or
  // the window was closed meanwhile.
  bool WaitForRegister();
  // Sends one receipt step; Edit5 shows its result code. False when it failed.
  bool ReceiptStep(qzlink::TReply* reply, int err);
  // Closes the confirmation receipt after a failed line; says only its own failure.
  void CloseReceiptAfterFailure(const std::string& password);
};

extern TForm19* Form19;

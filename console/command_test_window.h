// The command test window: four slots of a hand-typed command code and command line,
// one shared password, and the raw reply of each send.
#pragma once

#include "console/command_line.h"

#include <QString>
#include <array>

#include "link/reply.h"
#include "ui/form.h"
#include "ui_command_test_window.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TForm14 : public ui::Form, public Ui::TForm14 {
  Q_OBJECT

 public:
  explicit TForm14(QWidget* parent = nullptr);

  // One slot's controls.
  struct Slot {
    QLineEdit* code;     // command code, two hexadecimal digits
    QLineEdit* line;     // command line: the parameters after the password
    QPushButton* run;    // "Выполнить"
    QLineEdit* result;   // result code
    QLineEdit* data;     // reply data, unsplit
    QLineEdit* status;   // the six status bytes
    QToolButton* query;  // "?": the status-bytes window on the last reply
  };
  static constexpr int kSlotCount = 4;
  const Slot& SlotAt(int index) const { return slots_[index]; }

  // The one panel of StatusBar1.
  QLabel* const StatusPanel0;

  // Handlers.
  void Button1Click() { ExecuteSlot(0); }
  void Button3Click() { ExecuteSlot(1); }
  void Button4Click() { ExecuteSlot(2); }
  void Button5Click() { ExecuteSlot(3); }
  // A key pressed in a command line (a Qt key code); true when it was Enter, which
  // executes the slot.
  bool Edit1KeyDown(int key) { return KeyDownInLine(0, key); }
  bool Edit7KeyDown(int key) { return KeyDownInLine(1, key); }
  bool Edit13KeyDown(int key) { return KeyDownInLine(2, key); }
  bool Edit19KeyDown(int key) { return KeyDownInLine(3, key); }
  void SpeedButton2Click();
  void Button6Click();
  void Button7Click();
  void Button8Click();
  void Button2Click();
  void FormActivate() override;

  // The outer height for the number of slots to show: 1, 2 and 3 show only the first
  // slots; any other number leaves the height as it is.
  void ApplySlotCount(int count);
  // Fills the code edits and command lines from the configuration's Commands keys (a
  // missing key empties its edit); reply edits, password and "?" buttons stay.
  void RestoreSlots(const QString& iniPath);
  // The connection's loading: NumCmd applied to the height, then the eight slot keys.
  void LoadFromConfig(const QString& iniPath);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ConnectHandlers();
  void ExecuteSlot(int index);
  void ShowReply(const Slot& slot, const qzlink::TReply& reply);
  bool KeyDownInLine(int index, int key);
  void ClearReply(const Slot& slot);

  std::array<Slot, kSlotCount> slots_;
};

extern TForm14* Form14;

// The flash memory window: reads a stretch of the register's flash memory into a dump
// file (F1h), writes a dump file back (F2h) block by block, and clears the flash (F0h).
#pragma once

#include <cstdint>
#include <optional>

#include "ui/form.h"
#include "ui_flash_memory_window.h"

namespace qzlink {
struct TReply;
}
namespace status {
class DumpFile;
}

class TForm7 : public ui::Form, public Ui::TForm7 {
  Q_OBJECT

 public:
  explicit TForm7(QWidget* parent = nullptr);

  void FormActivate() override;
  void Edit4Change();
  void Edit5Change();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void Button1Click();

  // Set by "Остановить" (and Esc); tested after every block of a running transfer.
  bool StopRequested = false;

 protected:
  // Esc presses "Остановить": it stops a running transfer and leaves the window open.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct FlashRange {
    long long start = 0;
    long long count = 0;
  };
  void EditChange(bool startEdit);
  // The typed start address and byte count, checked; none after a message.
  std::optional<FlashRange> ReadRange() const;
  // A transfer begins at `start`: no stop requested, the gauge at 0.
  void StartTransfer(long long start);
  void ReadBlocks(status::DumpFile& file, int64_t start, int64_t count, int limit, int waitBase);
  void WriteBlocks(status::DumpFile& file, int64_t start, int64_t count);
  void ShowReply(const qzlink::TReply& reply);
  void ShowProgress(int64_t address, int64_t start, int64_t count);
};

extern TForm7* Form7;

// The flash memory window: reads a stretch of the register's flash memory into a dump
// file (F1h), writes a dump file back (F2h) block by block, and clears the flash (F0h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/form.h"
#include "ui_flash_memory_window.h"

namespace qzlink {
struct TReply;
}
namespace status {
class DumpFile;
class DumpTarget;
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
  // Closing the window during a transfer stops it first, as "Остановить" does; the window
  // closes once the transfer has ended.
  void closeEvent(QCloseEvent* event) override;

 private:
  struct FlashRange {
    long long start = 0;
    long long count = 0;
  };
  void EditChange(bool startEdit);
  // The typed start address and byte count, checked; none after a message.
  std::optional<FlashRange> ReadRange() const;
  // How a read ended: complete (the dump is replaced) or not (its bytes are kept beside
  // it), with the message to show.
  struct ReadEnd {
    bool complete = false;
    QString message;
  };
  // A transfer begins at `start`: no stop requested, the gauge at 0.
  void StartTransfer(long long start);
  // Runs a transfer's blocks with the transfer and close buttons off; a close asked for
  // meanwhile happens when they have ended.
  void RunTransfer(const std::function<void()>& blocks);
  // After a block: the address reached shown, the messages pumped once; false when a
  // stop was asked for.
  bool BlockDone(int64_t address, int64_t start, int64_t count);

  ReadEnd ReadBlocks(status::DumpTarget& target, int64_t start, int64_t count, int limit, int waitBase);
  // One block's F1h exchange, repeated while refused up to the limit; nullptr when it
  // failed (*failure then holds the message; empty when the link sent nothing).
  qzlink::TReply* ExchangeReadBlock(const std::string& data, int limit, int waitBase, int& repeatTotal,
                                    QString* failure);
  // Appends the block's bytes up to a bad hexadecimal field; the message when the field
  // was bad or the file failed.
  std::optional<QString> AppendBlock(const qzlink::TReply& reply, int64_t wanted, status::DumpTarget& target,
                                     int64_t& received);
  void FinishRead(status::DumpTarget& target, const ReadEnd& end);

  void WriteBlocks(status::DumpFile& file, int64_t start, int64_t count);
  void ShowReply(const qzlink::TReply& reply);
  void ShowProgress(int64_t address, int64_t start, int64_t count);

  bool transferring_ = false;
  bool closeAfterTransfer_ = false;
};

extern TForm7* Form7;

// The serial-port transport: a terminal device opened exclusively, 8N1 at the caller's
// rate, purged before every write. The reader gets one byte at a time from a buffer that
// one read fills with whatever the port holds, after a wait of up to 100 ms when the
// buffer is empty; the buffer counts as part of the port's input queue, so every purge
// (and opening and closing) empties it too. Writes
// and the drain before a purge are bounded: kWriteBoundMs plus the time the bytes take
// on the line at the port's rate (10 bits a byte); running out fails the attempt.
#pragma once

#include "link/link.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/transport.h"

namespace qzlink {

class SerialTransport : public Transport {
 public:
  static constexpr int kWriteBoundMs = 5000;

  SerialTransport() = default;
  ~SerialTransport() override;
  SerialTransport(const SerialTransport&) = delete;
  SerialTransport& operator=(const SerialTransport&) = delete;

  // The device path of a port name: "ttyS0" is /dev/ttyS0, a path under /dev/ is taken
  // as it stands. Only an existing character device under /dev qualifies; anything else
  // gives nullopt.
  static std::optional<std::string> DevicePath(std::string_view name);

  // Opens the port for exclusive use and sets it up: the handle, or -1 when the name does
  // not qualify, the device cannot be opened, is not a terminal or is held by another.
  int Open(std::string_view name, int baud);
  // Purges and closes the port; true when a port was open and closed cleanly.
  bool Close();
  bool IsOpen() const { return fd_ >= 0; }
  int Handle() const { return fd_; }

  // Waits (within the bound) for the output to leave, then throws away both queues.
  // False when the output did not leave in time.
  bool FlushAndPurge();
  // Writes the bytes as they are; false when not all of them went (an error, or the
  // bound ran out).
  bool Write(std::string_view bytes);
  // How long writing `bytes` bytes may take, in milliseconds.
  int WriteBoundMs(std::size_t bytes) const;

  // Transport: purge, then write the frame; the reading loop follows, or Failed when the
  // drain or the write ran out of time.
  TransferOutcome Transfer(std::string_view frame) override;
  // One byte: the next of the buffer, or, when it is used up, of one read of what has
  // arrived, waiting at most 100 ms for it (through the program clock).
  bool FetchByte(uint8_t* byte) override;
  bool HasBuffered() const override { return rxNext_ < rxEnd_; }
  void Purge() override;
  // True (once) when the last empty read came from a real device error; reading it
  // clears the error state.
  bool DeviceError() override;

 private:
  enum class PutResult { Done, Error, TimedOut };
  PutResult Put(std::string_view bytes);
  // Waits for input and reads what there is into the buffer; false when nothing came.
  bool FillReceived();
  void DropReceived() { rxNext_ = rxEnd_ = 0; }

  static constexpr std::size_t kReceiveChunk = 1024;

  std::array<uint8_t, kReceiveChunk> rx_{};
  std::size_t rxNext_ = 0;  // the next byte of rx_ to deliver
  std::size_t rxEnd_ = 0;   // bytes read into rx_
  int fd_ = -1;
  int baud_ = 0;
  bool deviceError_ = false;
};

}  // namespace qzlink

// One transport to the register: serial port, USB bulk endpoints or the relay stream.
// The exchange sees only this interface.
#pragma once

#include <cstdint>
#include <string_view>

namespace qzlink {

// Every attempt is bounded, however the register keeps sending: its reading (the reading
// loop, and the USB transport's bulk reads) ends, as a time-out, once kAttemptTimeLimitMs
// have passed since it began (SYN bytes extend the wait up to there, no further), or once
// the loop has read kAttemptByteLimit bytes other than SYN without the reply ending.
// Writes have bounds of their own.
inline constexpr int kAttemptTimeLimitMs = 60000;
inline constexpr int kAttemptByteLimit = 4096;

// How one attempt's transfer ended.
enum class TransferOutcome {
  ReadReply,  // go on with the reading loop over FetchByte
  Failed,     // the attempt ends before its reading loop; Exchange returns -1
  Reopened,   // the relay was reopened after a socket fault; Exchange returns 0 at once
};

class Transport {
 public:
  virtual ~Transport() = default;

  // Writes one request frame (its n + 10 bytes) and does whatever waiting the
  // transport does before the reading loop.
  virtual TransferOutcome Transfer(std::string_view frame) = 0;

  // Delivers the next received byte: true with *byte set, or false when none came
  // (a serial read may wait up to 100 ms; the USB and relay buffers never wait).
  virtual bool FetchByte(uint8_t* byte) = 0;

  // True when the next FetchByte delivers a byte already received, at once.
  virtual bool HasBuffered() const { return false; }

  // Called after every reading loop: read positions and counts back to the start.
  virtual void ResetRead() {}

  // Called by the reply reader at the closing ETX.
  virtual void OnFrameEnd() {}

  // Throws away whatever waits in both directions (serial purge; relay leftovers).
  virtual void Purge() {}

  // True when a real device error was seen on the last empty read (serial only).
  virtual bool DeviceError() { return false; }
};

}  // namespace qzlink

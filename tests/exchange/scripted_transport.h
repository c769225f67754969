// A transport that plays a script per attempt, and a clock that only moves when told,
// for driving the link through streams no register would survive sending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "link/transport.h"
#include "platform/clock.h"

namespace exchange_test {

// Time stands still unless a pause or the transport moves it.
class ManualClock : public platform::Clock {
 public:
  void Sleep(int ms) override {
    if (ms <= 0) return;
    now_ += ms;
    pausedMs_ += ms;
  }
  int TimeoutMs(int ms) const override { return ms; }
  int64_t NowMs() const override { return now_; }
  void Advance(int64_t ms) { now_ += ms; }
  int64_t pausedMs() const { return pausedMs_; }

 private:
  int64_t now_ = 1000000;
  int64_t pausedMs_ = 0;
};

// What one attempt receives: `bytes`, then `fill` repeated `fillCount` times (or for
// ever), each byte taking `msPerByte` on the clock.
struct Script {
  std::string bytes;
  char fill = 0;
  uint64_t fillCount = 0;
  bool endless = false;
  int msPerByte = 0;
};

// One attempt statistics: bytes handed to the reader and the clock time it took.
struct AttemptLog {
  std::string frame;  // what the link wrote
  uint64_t fetched = 0;
  int64_t startMs = 0;
  int64_t endMs = 0;
};

class ScriptedTransport : public qzlink::Transport {
 public:
  explicit ScriptedTransport(ManualClock& clock) : clock_(clock) {}

  // The script of each next attempt; the last one repeats.
  void Play(std::vector<Script> scripts) {
    scripts_ = std::move(scripts);
    next_ = 0;
  }

  qzlink::TransferOutcome Transfer(std::string_view frame) override {
    current_ = scripts_.empty() ? Script{} : scripts_[std::min(next_, scripts_.size() - 1)];
    ++next_;
    at_ = 0;
    attempts.push_back({std::string(frame), 0, clock_.NowMs(), clock_.NowMs()});
    return qzlink::TransferOutcome::ReadReply;
  }

  bool FetchByte(uint8_t* byte) override {
    AttemptLog& log = attempts.back();
    log.endMs = clock_.NowMs();
    const uint64_t prefix = current_.bytes.size();
    if (at_ < prefix) {
      *byte = static_cast<uint8_t>(current_.bytes[at_]);
    } else if (current_.endless || at_ - prefix < current_.fillCount) {
      *byte = static_cast<uint8_t>(current_.fill);
    } else {
      return false;
    }
    ++at_;
    ++log.fetched;
    clock_.Advance(current_.msPerByte);
    log.endMs = clock_.NowMs();
    return true;
  }

  std::vector<AttemptLog> attempts;

 private:
  ManualClock& clock_;
  std::vector<Script> scripts_;
  std::size_t next_ = 0;
  Script current_;
  uint64_t at_ = 0;
};

}  // namespace exchange_test

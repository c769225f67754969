// Ends the test program when a test hangs: guards against a hang only, times nothing.
// Header only.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// Aborts when `limit` passes without a new Step (or, without steps, before the scope
// ends), naming the last step.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit = std::chrono::seconds(60))
      : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  void Step(const std::string& step) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      step_ = step;
      ++steps_;
    }
    wake_.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!done_) {
      const unsigned long long seen = steps_;
      if (!wake_.wait_for(lock, limit_, [&] { return done_ || steps_ != seen; })) {
        std::fprintf(stderr, "Watchdog: the test hangs at: %s\n", step_.c_str());
        std::abort();
      }
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  unsigned long long steps_ = 0;
  std::string step_ = "start";
  std::thread thread_;
};

}  // namespace testsupport

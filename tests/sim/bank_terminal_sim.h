// A bank POS terminal for tests: reads the program's length-prefixed messages with its
// own codec, answers the opening request with the card's fields and the purchase request
// with the bank's, and misbehaves on demand. Serve it with PtyServer(terminal.Feeder()).
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulator.h"

namespace sim {

class BankTerminal {
 public:
  // The exchange a fault applies to.
  enum class Step { Opening, Purchase };
  enum class Fault {
    None,
    NoAck,       // the reply comes without the acknowledge in front
    WrongAck,    // the acknowledge ends in 15h
    Silence,     // nothing at all comes back
    NoReply,     // the acknowledge, then nothing (no card, no bank)
    LongLength,  // the reply announces more bytes than follow
    HugeLength,  // the reply announces 65535 bytes
    Decline,     // purchase only: a reply without a transaction id
  };

  static constexpr char kFs = '\x1C';
  // Fields joined by 1Ch.
  static std::string Fields(const std::vector<std::string>& fields);
  // Length (high byte first) and payload.
  static std::string Message(std::string_view payload);

  BankTerminal();
  BankTerminal(const BankTerminal&) = delete;
  BankTerminal& operator=(const BankTerminal&) = delete;

  PtyServer::Feeder Feeder();
  // Bytes the program wrote; answers for every message completed.
  std::vector<Piece> Feed(std::string_view bytes);

  void SetFault(Step step, Fault fault);
  // The opening reply's and the purchase reply's payloads.
  void SetOpeningReply(std::string payload);
  void SetPurchaseReply(std::string payload);
  // The acknowledge the terminal sends (three bytes).
  void SetAcknowledge(std::string bytes);

  // Payloads of the program's messages, in order.
  std::vector<std::string> Received() const;
  bool WaitForReceived(size_t n, int timeoutMs) const;

 private:
  std::vector<Piece> Answer(const std::string& payload);
  std::vector<Piece> Reply(Step step, const std::string& payload) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable seen_;
  std::map<Step, Fault> faults_;
  std::string opening_;
  std::string purchase_;
  std::string ack_;
  std::string pending_;
  std::vector<std::string> received_;
};

}  // namespace sim

/*
 * Turns the byte stream written by the program into whole messages and gives back canned replies.
 * Feed collects bytes, cuts out each payload by its two-byte length, logs it and hands it to
 * Answer, which picks the exchange from the first byte; Reply then adds the acknowledge or
 * distorts the result by the fault set for that step. One mutex guards all this state. Answer and
 * Reply run with it already held, so they must not lock it again.
 */
#include "sim/bank_terminal_sim.h"

#include <chrono>

namespace sim {

namespace {
constexpr char kOpeningRequest = '\x12';
constexpr char kPurchaseRequest = '\x02';
}  // namespace

std::string BankTerminal::Fields(const std::vector<std::string>& fields) {
  std::string joined;
  for (const std::string& field : fields) {
    if (!joined.empty()) joined.push_back(kFs);
    joined += field;
  }
  return joined;
}

std::string BankTerminal::Message(std::string_view payload) {
  std::string message;
  message.push_back(static_cast<char>((payload.size() >> 8) & 0xFF));
  message.push_back(static_cast<char>(payload.size() & 0xFF));
  message.append(payload);
  return message;
}

// The acknowledge is built with an explicit length because its first byte is zero, which would
// otherwise end the string at once.
BankTerminal::BankTerminal()
    : opening_(Fields({"00=7", "01=567890", "02=TEXT", "04=DEBIT"})),
      purchase_(Fields({"39=1", "58=000123", "60=X"})),
      ack_("\x00\x01\x06", 3) {}

// The returned function keeps a pointer to this object, so the terminal must outlive whatever
// calls it.
PtyServer::Feeder BankTerminal::Feeder() {
  return [this](std::string_view bytes) { return Feed(bytes); };
}

std::vector<Piece> BankTerminal::Feed(std::string_view bytes) {
  std::vector<Piece> out;
  std::lock_guard lock(mutex_);
  pending_.append(bytes);
  // One call may bring part of a message or several. An incomplete one stays in pending_ for the
  // next call.
  while (pending_.size() >= 2) {
    // The casts keep bytes from 80h up positive where char is signed; 01h 02h gives 1 * 256 + 2 =
    // 258.
    const size_t n = static_cast<unsigned char>(pending_[0]) * 256u + static_cast<unsigned char>(pending_[1]);
    if (pending_.size() < 2 + n) break;
    const std::string payload = pending_.substr(2, n);
    pending_.erase(0, 2 + n);
    received_.push_back(payload);
    seen_.notify_all();
    for (Piece& piece : Answer(payload)) out.push_back(std::move(piece));
  }
  return out;
}

std::vector<Piece> BankTerminal::Answer(const std::string& payload) {
  if (payload.size() == 1 && payload[0] == kOpeningRequest) return Reply(Step::Opening, opening_);
  if (!payload.empty() && payload[0] == kPurchaseRequest) return Reply(Step::Purchase, purchase_);
  return {};  // the program's acknowledge, or something the terminal does not know
}

std::vector<Piece> BankTerminal::Reply(Step step, const std::string& payload) const {
  const auto it = faults_.find(step);
  const Fault fault = it == faults_.end() ? Fault::None : it->second;
  switch (fault) {
    case Fault::Silence:
      return {};
    case Fault::NoReply:
      return {Piece{ack_}};
    case Fault::NoAck:
      return {Piece{Message(payload)}};
    case Fault::WrongAck:
      return {Piece{std::string("\x00\x01\x15", 3) + Message(payload)}};
    case Fault::LongLength: {
      const size_t announced = payload.size() + 10;
      const std::string length{static_cast<char>(announced >> 8), static_cast<char>(announced & 0xFF)};
      return {Piece{ack_ + length + payload}};
    }
    case Fault::HugeLength:
      return {Piece{ack_ + "\xFF\xFF" + payload}};
    case Fault::Decline:
      return {Piece{ack_ + Message(Fields({"39=05", "60=X"}))}};
    case Fault::None:
      break;
  }
  return {Piece{ack_ + Message(payload)}};
}

void BankTerminal::SetFault(Step step, Fault fault) {
  std::lock_guard lock(mutex_);
  // The fault stays in force for this step until another value, such as None, replaces it.
  faults_[step] = fault;
}

void BankTerminal::SetOpeningReply(std::string payload) {
  std::lock_guard lock(mutex_);
  opening_ = std::move(payload);
}

void BankTerminal::SetPurchaseReply(std::string payload) {
  std::lock_guard lock(mutex_);
  purchase_ = std::move(payload);
}

void BankTerminal::SetAcknowledge(std::string bytes) {
  std::lock_guard lock(mutex_);
  ack_ = std::move(bytes);
}

std::vector<std::string> BankTerminal::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

bool BankTerminal::WaitForReceived(size_t n, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // The wait releases the mutex, so Feed can add messages meanwhile. The result is false if fewer
  // than n have arrived when the time runs out.
  return seen_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return received_.size() >= n; });
}

}  // namespace sim

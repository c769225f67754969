// The simulated register: frame reassembly, request log, faults and command dispatch.
#include <algorithm>
#include <chrono>
#include <optional>

#include "sim/simulator.h"

namespace sim {

namespace {

// Total size of a request frame whose LEN byte is len: SOH, LEN..ENQ, four BCC, ETX.
size_t RequestSize(uint8_t len) { return static_cast<size_t>(len - 0x20) + 6; }

// The inverse of BccChars: "1:2?" is read back as 1A2Fh. The frame must hold at least the four
// characters and ETX.
uint16_t ReceivedBcc(std::string_view frame) {
  uint16_t value = 0;
  for (size_t i = frame.size() - 5; i < frame.size() - 1; ++i) {
    value = static_cast<uint16_t>(value * 16 + (static_cast<uint8_t>(frame[i]) - 0x30));
  }
  return value;
}

// Cuts in proportion: 10 bytes in 3 parts end at 3, 6 and 10. The clamp keeps parts between 1 and
// the byte count, so only empty input yields an empty piece. Later pieces either carry the delay
// or wait to be released, not both.
std::vector<Piece> Split(const std::string& bytes, int parts, int delayMs, bool holdLater) {
  std::vector<Piece> out;
  parts = std::clamp(parts, 1, std::max<int>(1, static_cast<int>(bytes.size())));
  size_t start = 0;
  for (int i = 0; i < parts; ++i) {
    size_t end = bytes.size() * static_cast<size_t>(i + 1) / static_cast<size_t>(parts);
    const bool later = i > 0;
    out.push_back({bytes.substr(start, end - start), later && !holdLater ? delayMs : 0, 0, 0, later && holdLater});
    start = end;
  }
  return out;
}

// The reply data with its fields made hostile (Fault::Fields).
std::string HostileFields(const std::string& data, const Fault& fault) {
  std::vector<std::string> fields = SplitFields(data);
  if (fields.size() < fault.fieldCount) fields.resize(fault.fieldCount);
  size_t size = 0;
  for (const std::string& f : fields) size += f.size() + 1;
  // Works from the last field back and stops at the first replacement that would push the data,
  // semicolons included, over the limit. The leading fields may therefore keep their real values.
  for (size_t i = fields.size(); i-- > 0;) {
    const size_t grown = size - fields[i].size() + fault.field.size();
    if (grown > kMaxReplyData) break;
    size = grown;
    fields[i] = fault.field;
  }
  std::string out;
  for (const std::string& f : fields) out += f + ";";
  return out;
}

}  // namespace

Register::Register() { RegisterDefaultCommands(*this); }

void Register::On(uint8_t cmd, Handler handler) {
  auto lock = Lock();
  handlers_[cmd] = std::move(handler);
}

void Register::AddFault(const Fault& fault) {
  auto lock = Lock();
  faults_.push_back(fault);
}

void Register::ClearFaults() {
  auto lock = Lock();
  faults_.clear();
}

std::vector<Request> Register::Requests() const {
  auto lock = Lock();
  return requests_;
}

void Register::ClearRequests() {
  auto lock = Lock();
  requests_.clear();
}

size_t Register::RequestCount() const {
  auto lock = Lock();
  return requests_.size();
}

// The wait gives up the lock, so Feed can go on logging meanwhile. Requests with a bad checksum
// count as well, and ClearRequests starts the count again from 0.
bool Register::WaitForRequests(size_t n, int timeoutMs) const {
  auto lock = Lock();
  return seen_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                        [&] { return requests_.size() >= n; });
}

// Bytes may come in portions of any size: an unfinished frame stays in pending_ for the next call,
// and one call can finish several frames. The lock is held throughout, so handlers run under it.
std::vector<Piece> Register::Feed(std::string_view bytes) {
  auto lock = Lock();
  std::vector<Piece> out;
  for (char c : bytes) TakeByte(static_cast<uint8_t>(c), out);
  return out;
}

void Register::TakeByte(uint8_t b, std::vector<Piece>& out) {
  if (pending_.empty()) {
    if (b == SOH) pending_ += static_cast<char>(b);  // anything else between frames is skipped
    return;
  }
  pending_ += static_cast<char>(b);
  // LEN is at least 24h, the value for a request without data. A smaller byte may itself be an
  // SOH, in which case it opens a new frame.
  if (pending_.size() == 2 && b < 0x24) {
    pending_.clear();  // no request is that short: wait for the next SOH
    if (b == SOH) pending_ += static_cast<char>(b);
    return;
  }
  // The second byte fixes the full size: LEN 24h means 4 + 6 = 10 bytes.
  if (pending_.size() >= 2 && pending_.size() == RequestSize(static_cast<uint8_t>(pending_[1]))) {
    EndFrame(out);
  }
}

void Register::EndFrame(std::vector<Piece>& out) {
  std::string frame;
  // pending_ must be empty before the rescan below, which feeds this frame's bytes through
  // TakeByte again.
  frame.swap(pending_);
  // Ten bytes are not data: SOH, LEN, sequence, command, ENQ, four checksum characters and ETX.
  // TakeByte passes on no shorter frame, so this cannot go below zero.
  const size_t n = frame.size() - 10;
  if (static_cast<uint8_t>(frame[4 + n]) != ENQ || static_cast<uint8_t>(frame.back()) != ETX) {
    // Misframed: look for a frame start inside what was taken for this one.
    for (size_t i = 1; i < frame.size(); ++i) TakeByte(static_cast<uint8_t>(frame[i]), out);
    return;
  }
  Request request;
  request.seq = static_cast<uint8_t>(frame[2]);
  request.cmd = static_cast<uint8_t>(frame[3]);
  request.data = frame.substr(4, n);
  // Has to be worked out before the frame is moved into the request.
  request.checksumOk = ReceivedBcc(frame) == FrameSum(frame);
  request.frame = std::move(frame);
  requests_.push_back(request);
  seen_.notify_all();
  // The request is already logged by now, so tests see it. No handler runs and no armed fault is
  // used up for it.
  if (!request.checksumOk) {
    out.push_back({std::string(1, static_cast<char>(NAK)), 0});  // a corrupted request is refused
    return;
  }
  std::vector<Piece> answer = Answer(request);
  out.insert(out.end(), answer.begin(), answer.end());
}

std::vector<Piece> Register::Answer(const Request& request) {
  std::optional<Fault> fault;
  // Only the front fault is looked at; those behind it wait their turn. With after = 2, two
  // requests are answered normally and the third meets the fault.
  if (!faults_.empty() && faults_.front().after > 0) {
    --faults_.front().after;  // the register still answers this one
  } else if (!faults_.empty()) {
    // Copied first, because the next line may remove it from the queue. A count of 1 is used up at
    // once, while a count of 0 stays until ClearFaults.
    fault = faults_.front();
    if (fault->count > 0 && --faults_.front().count == 0) faults_.pop_front();
  }
  // Silence, NAK and raw bytes stand for a register that never took the command.
  if (fault && fault->kind == Fault::Silence) return {};
  if (fault && fault->kind == Fault::Nak) return {{std::string(1, static_cast<char>(NAK)), 0}};
  if (fault && fault->kind == Fault::Raw) return {{fault->raw, 0}};

  Reply reply;
  auto it = handlers_.find(request.cmd);
  if (it != handlers_.end()) {
    reply = it->second(*this, request);
  } else {
    reply.code = kUnknownCommandCode;
    reply.status = state_.status;
  }
  // These two kinds change the reply before it is framed, so LEN and checksum still match. The
  // handler has already run, so its changes to the state stand even if an error code goes out.
  if (fault && fault->kind == Fault::Fields) reply.data = HostileFields(reply.data, *fault);
  if (fault && fault->kind == Fault::Code) reply.code = fault->code;
  std::string frame = BuildReply(request.seq, request.cmd, reply);
  if (!fault) return {{frame, 0}};
  return ApplyFault(frame, *fault);
}

std::vector<Piece> Register::ApplyFault(const std::string& reply, const Fault& fault) {
  switch (fault.kind) {
    // With two SYNs and a delay of 50 ms, the first goes at once, the second after 50 ms and the
    // reply 50 ms after that. With no SYN the reply goes straight out.
    case Fault::SynBefore: {
      std::vector<Piece> out;
      const int delay = fault.holdLater ? 0 : fault.pieceDelayMs;
      for (int i = 0; i < fault.synCount; ++i) {
        out.push_back({std::string(1, static_cast<char>(SYN)), i == 0 ? 0 : delay, 0, 0, i > 0 && fault.holdLater});
      }
      out.push_back({reply, fault.synCount > 0 ? delay : 0, 0, 0, fault.synCount > 0 && fault.holdLater});
      return out;
    }
    case Fault::CutShort:
      return {{reply.substr(0, static_cast<size_t>(std::max(0, fault.cutAt))), 0}};
    case Fault::BadChecksum: {
      std::string bad = reply;
      // Alters the last checksum character only, so LEN, ENQ and ETX still fit and just the sum
      // fails.
      bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 0x01);  // stays in 30h..3Fh
      return {{bad, 0}};
    }
    case Fault::Pieces:
      return Split(reply, fault.pieces, fault.pieceDelayMs, fault.holdLater);
    case Fault::Stream:
      // The real reply is dropped: the raw bytes go out, followed by the fill byte repeated
      // streamBytes times.
      return {Piece{fault.raw, 0, fault.streamBytes, fault.streamByte}};
    default:
      return {{reply, 0}};
  }
}

}  // namespace sim

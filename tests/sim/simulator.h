// The register simulator: reads request frames with its own codec (independent of the
// program's link code), answers from a register state, and misbehaves on demand.
//
// Request: SOH LEN SEQ CMD data... ENQ BCC(4) ETX              LEN = n + 24h
// Reply:   SOH LEN SEQ CMD code ';' data... EOT S0..S5 ENQ BCC(4) ETX   LEN = m + 30h
// BCC: 16-bit sum of LEN..ENQ, four nibbles high first, each sent as 30h + nibble.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sim/register_state.h"

namespace sim {

inline constexpr uint8_t SOH = 0x01, ETX = 0x03, EOT = 0x04, ENQ = 0x05, NAK = 0x15, SYN = 0x16;

// Most data bytes a reply frame can carry (LEN = m + 30h fits one byte).
inline constexpr size_t kMaxReplyData = 0xFF - 0x30;
// Result code of a command code the register does not know (item 00, group 02).
inline constexpr const char* kUnknownCommandCode = "0002";

struct Request {            // one request frame as the simulator saw it
  uint8_t seq = 0;          // the raw SEQ byte (20h..7Eh)
  uint8_t cmd = 0;
  std::string data;         // the data text, Windows-1251 bytes
  std::string frame;        // the whole frame as received
  bool checksumOk = false;
};

struct Reply {              // what a command handler answers
  std::string code = "0000";
  std::string data;         // the reply data text (fields each followed by ';')
  std::array<uint8_t, 6> status{0x80, 0x80, 0x80, 0x80, 0x80, 0x80};  // raw S0..S5
};

struct Piece {              // bytes to send after delayMs (real milliseconds)
  std::string bytes;
  int delayMs = 0;
  size_t fillCount = 0;     // then this many copies of `fill` (pty only; kEndless: until stopped)
  char fill = 0;
  bool held = false;        // sent only once the test releases it (pty only, PtyServer::ReleaseHeld)
};

inline constexpr size_t kEndless = static_cast<size_t>(-1);

// Faults on demand, applied to the next request(s) in order.
struct Fault {
  enum Kind { Silence, Nak, SynBefore, CutShort, BadChecksum, Pieces, Raw, Stream, Fields, Code } kind;
  int count = 1;            // how many requests it applies to; -1 = until cleared
  int synCount = 3;         // SynBefore: SYN bytes sent before the reply
  int cutAt = 10;           // CutShort: bytes of the reply sent
  int pieces = 2;           // Pieces: reply split into this many parts
  int pieceDelayMs = 20;    // Pieces/SynBefore: delay before each later part
  bool holdLater = false;   // Pieces/SynBefore: the later parts are held (Piece::held) in place
                            // of waiting pieceDelayMs
  std::string raw{};        // Raw: exactly these bytes instead of a reply; Stream: its start
  char streamByte = 0;      // Stream: then this byte streamBytes times (kEndless: until the
  size_t streamBytes = 0;   // server stops), no reply
  int after = 0;            // requests answered as usual before the fault begins
  std::string field{};      // Fields: every data field of the reply becomes this text, from
  size_t fieldCount = 0;    // the last one back as far as a frame holds, the reply carrying
                            // at least fieldCount fields; a sound frame all the same
  std::string code{};       // Code: the result code of the reply, whatever the command did
};

// Exact reply frame (LEN, SEQ, CMD, code, ';', data, EOT, S0..S5, ENQ, BCC, ETX).
std::string BuildReply(uint8_t seq, uint8_t cmd, const Reply& reply);
// Exact request frame as the program builds it (for tests that act as the program).
std::string BuildRequest(uint8_t seqByte, uint8_t cmd, std::string_view data);
// The four checksum characters of a 16-bit sum.
std::string BccChars(uint16_t sum);
// The 16-bit sum of the bytes from LEN through ENQ of a frame (SOH first).
uint16_t FrameSum(std::string_view frame);
// Splits a reply data text into its fields (each ended by ';').
std::vector<std::string> SplitFields(std::string_view data);

class Register {
 public:
  using Handler = std::function<Reply(Register&, const Request&)>;

  Register();  // registers the default commands (RegisterDefaultCommands)
  Register(const Register&) = delete;
  Register& operator=(const Register&) = delete;

  void On(uint8_t cmd, Handler handler);  // replaces the handler of a code
  // Feeds bytes received from the program (any split; garbage and the relay's zero byte
  // between frames are skipped) and returns what to send back for every frame completed.
  std::vector<Piece> Feed(std::string_view bytes);
  void AddFault(const Fault& fault);
  void ClearFaults();
  std::vector<Request> Requests() const;  // every frame seen, in order
  void ClearRequests();
  size_t RequestCount() const;
  // Blocks until at least n requests were seen or timeoutMs passed; true when seen.
  bool WaitForRequests(size_t n, int timeoutMs) const;
  // State that handlers read and write; handlers run under the register's lock, others
  // should hold Lock() while they touch it.
  RegisterState& State() { return state_; }
  std::unique_lock<std::recursive_mutex> Lock() const {
    return std::unique_lock<std::recursive_mutex>(mutex_);
  }

 private:
  std::vector<Piece> Answer(const Request& request);
  std::vector<Piece> ApplyFault(const std::string& reply, const Fault& fault);
  void TakeByte(uint8_t b, std::vector<Piece>& out);
  void EndFrame(std::vector<Piece>& out);

  mutable std::recursive_mutex mutex_;
  mutable std::condition_variable_any seen_;
  std::map<uint8_t, Handler> handlers_;
  std::deque<Fault> faults_;
  std::vector<Request> requests_;
  RegisterState state_;
  std::string pending_;  // the frame being received, from its SOH
};

// Registers the handlers of every command the simulator knows.
void RegisterDefaultCommands(Register& reg);
// A reply carrying the register's current status bytes.
Reply MakeReply(Register& reg, std::string data = {}, std::string code = "0000");
// Result code of a badly formatted request field (fields counted from 1, the password first).
std::string FieldFormatCode(int field);
// Result code of a request field whose value is out of range (counted as above).
std::string FieldRangeCode(int field);

// A simulated peer of the program (a line or a server) that a test's clock can wait for,
// so that whether the program hears an answer within one of its waits does not depend on
// how the machine schedules the peer's thread.
class Peer {
 public:
  // True when the peer has taken in everything the program sent it and sent everything
  // it sends before it is asked again, or waits for the program to read (its line is
  // full), or is held back by the test.
  virtual bool Settled() = 0;

 protected:
  ~Peer() = default;
  void Enlist();   // the end of a constructor: from now on WaitUntilSettled asks it
  void Delist();   // the start of the destructor
};

// Waits until every enlisted peer has settled; false when one has not within watchdogMs.
bool WaitUntilSettled(int watchdogMs);

// A register served on a pseudo-terminal: the program opens SlavePath() as its port.
class PtyServer : public Peer {
 public:
  // What to answer to the bytes the program wrote (called on the server's thread).
  using Feeder = std::function<std::vector<Piece>(std::string_view)>;
  explicit PtyServer(Register& reg);  // opens a pty (raw mode) and starts a reading thread
  explicit PtyServer(Feeder feed);    // the same for another device on the line
  ~PtyServer();                       // stops the thread, closes the master
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;
  std::string SlavePath() const;      // e.g. /dev/pts/7
  bool ok() const { return master_ >= 0; }
  void Stop();
  // A deaf server reads nothing of what the program writes (its line fills up).
  void SetDeaf(bool deaf) { deaf_ = deaf; }
  // Lets the next `count` held pieces of an answer go (Piece::held; all that are left
  // when count exceeds them) and returns once they wait unread on the line; false when
  // no answer was held or timeoutMs (a watchdog) ran out.
  bool ReleaseHeld(size_t count = kEndless, int timeoutMs = 5000);
  bool Settled() override;

 private:
  void Run();
  void Send(const std::vector<Piece>& pieces);
  bool WaitForRelease();
  bool Put(std::string_view bytes);

  Feeder feed_;
  int master_ = -1;
  int keepSlave_ = -1;  // held open so the master sees no hang-up between program opens
  std::string slavePath_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> deaf_{false};
  std::mutex mutex_;               // guards what follows
  std::condition_variable changed_;
  bool busy_ = false;              // from reading the program's bytes to the end of the answer
  bool blocked_ = false;           // the line is full: the program has to read first
  size_t heldLeft_ = 0;            // held pieces of the answer not yet written
  size_t permits_ = 0;             // held pieces the test has let go
  bool holding_ = false;           // the answer waits at a held piece
  std::thread thread_;
};

}  // namespace sim

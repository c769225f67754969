// A relay server for tests: listens on 127.0.0.1 (an ephemeral port), takes the 9-byte
// ID_DEV of each connection, answers "Ready" when a simulated register with that ID_DEV
// is attached and then carries frames (each followed by a zero byte) to the register and
// its replies back. Serves in a thread of its own, so a blocking client can run in the
// test thread. Misbehaves on demand and records what it received.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/simulator.h"

namespace sim {

// Misbehaviour of the relay itself; the register's own faults are Register::AddFault.
// Faults apply in order to the next occasions of their kind (announcement or frame).
struct RelayFault {
  enum Kind {
    ReadyLineBreak,     // announcement: "Ready\r\n" in place of "Ready"
    NoAnswer,           // announcement: no answer (frames still flow afterwards)
    DropAfterIdDev,     // announcement: the connection is closed at once
    DropAwaitingReply,  // frame: the connection is closed instead of replying
    HoldReply,          // frame: the whole reply is held back until ReleaseHeld()
    SplitReply,         // frame: splitAt bytes are sent, the rest held until ReleaseHeld()
  } kind;
  int count = 1;        // how many occasions it applies to; -1 = until cleared
  size_t splitAt = 10;  // SplitReply
};

class RelayServer : public Peer {
 public:
  static constexpr const char* kReady = "Ready";
  static constexpr const char* kUnknown = "Unknown ID_DEV";  // answer to an ID_DEV not attached

  RelayServer();   // listens and starts serving
  ~RelayServer();  // stops and closes every connection
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  bool ok() const { return listenFd_ >= 0; }
  uint16_t Port() const { return port_; }

  // Attaches a register under the ID_DEV its state holds (State().info.idDev).
  void Attach(Register& reg);
  void Detach(Register& reg);

  void AddFault(const RelayFault& fault);
  void ClearFaults();
  // Sends whatever HoldReply and SplitReply held back, to connections still open.
  void ReleaseHeld();
  // Closes every client connection; returns once they are closed.
  void DropConnections();

  // The ID_DEV bytes of each connection in the order they came (as many as arrived).
  std::vector<std::string> Announcements() const;
  // Everything each connection sent after its announcement.
  std::vector<std::string> Traffic() const;
  size_t ConnectionCount() const;
  // Block until the condition holds or timeoutMs passed; true when it holds.
  bool WaitForAnnouncements(size_t n, int timeoutMs) const;
  bool WaitForTraffic(size_t connection, size_t bytes, int timeoutMs) const;
  // Nothing waits to be sent (held bytes excepted).
  bool WaitUntilSent(int timeoutMs) const;
  // Nothing received waits to be handled and nothing queued waits to be sent (held
  // bytes excepted).
  bool Settled() override;

  void Stop();

 private:
  using TimePoint = std::chrono::steady_clock::time_point;
  struct Out {
    TimePoint due;
    std::string bytes;
  };
  struct Conn {
    int fd = -1;
    size_t record = 0;        // index into records_
    Register* reg = nullptr;  // the register this connection speaks to, once announced
    bool announced = false;
    std::deque<Out> out;
  };
  struct Record {
    std::string idDev;
    std::string traffic;
  };

  void Run();
  void Accept();
  bool Receive(Conn& conn);  // false when the connection is to be closed
  bool Announce(Conn& conn, std::string_view bytes);
  bool Carry(Conn& conn, std::string_view bytes);
  bool TakeFault(bool announcement, RelayFault* fault);
  void Queue(Conn& conn, const std::vector<Piece>& pieces);
  bool Flush(Conn& conn);    // false when the peer is gone
  void CloseConn(Conn& conn);
  int PollTimeoutMs() const;

  int listenFd_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  bool stop_ = false;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, Register*> registers_;
  std::deque<RelayFault> faults_;
  std::vector<Conn> conns_;
  std::vector<Record> records_;
  std::map<size_t, std::string> held_;  // connection record -> bytes held back
  bool dropAll_ = false;
};

}  // namespace sim

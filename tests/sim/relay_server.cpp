// The relay server: one thread polls the listening socket and every connection; replies
// wait in a queue per connection until their delay has passed.
#include "sim/relay_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace sim {

namespace {
constexpr size_t kIdDevLength = 9;
// Upper bound on one poll, and so on how long the server thread takes to notice a stop, a drop or
// a reply queued by another thread.
constexpr int kPollStepMs = 10;

// Keeps the bytes alone; delays, holds and fill bytes are lost.
std::string Join(const std::vector<Piece>& pieces) {
  std::string all;
  for (const Piece& piece : pieces) all += piece.bytes;
  return all;
}

// Sends every byte on a non-blocking socket; false when the peer is gone.
bool SendAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the test process.
    ssize_t put = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
      // The socket buffer is full or the call was interrupted: wait for room instead of spinning.
      pollfd pfd{fd, POLLOUT, 0};
      ::poll(&pfd, 1, kPollStepMs);
    } else {
      return false;
    }
  }
  return true;
}
}  // namespace

// Listens on loopback only. If a step fails, listenFd_ stays at -1, no thread starts and the
// server is not enlisted.
RelayServer::RelayServer() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return;
  int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free one, which getsockname then reads back for port_.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    return;
  }
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread(&RelayServer::Run, this);
  Enlist();
}

RelayServer::~RelayServer() {
  // Comes first, so that WaitUntilSettled no longer calls Settled() on an object being torn down.
  Delist();
  Stop();
}

// The lock is released before the join, since Run needs it to see stop_. Descriptors are closed
// only after the thread has ended, so it never polls a closed one. A second call finds nothing
// left to do.
void RelayServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  if (thread_.joinable()) thread_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  for (Conn& conn : conns_) CloseConn(conn);
  conns_.clear();
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

void RelayServer::Attach(Register& reg) {
  std::string idDev;
  {
    // The register's lock is given up before mutex_ is taken. Carry takes the two in the other
    // order, mutex_ first, so nesting them here could deadlock.
    auto regLock = reg.Lock();
    idDev = reg.State().info.idDev;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // A register with the same ID replaces the earlier one, but only for connections that announce
  // themselves from now on.
  registers_[idDev] = &reg;
}

// Carry runs under mutex_, so once this returns the server thread no longer uses the register and
// it may be destroyed. Its connections stay open, and what they send is recorded but not answered.
void RelayServer::Detach(Register& reg) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::erase_if(registers_, [&reg](const auto& entry) { return entry.second == &reg; });
  for (Conn& conn : conns_) {
    if (conn.reg == &reg) conn.reg = nullptr;
  }
}

void RelayServer::AddFault(const RelayFault& fault) {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.push_back(fault);
}

void RelayServer::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
}

// Held bytes go behind whatever the connection still has queued. Those of connections that have
// since closed are thrown away by the clear.
void RelayServer::ReleaseHeld() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (Conn& conn : conns_) {
    auto it = held_.find(conn.record);
    if (it != held_.end()) Queue(conn, {Piece{it->second, 0}});
  }
  held_.clear();
}

// Only the server thread may change the list of connections, so this sets a flag and waits until
// Run has closed them all.
void RelayServer::DropConnections() {
  std::unique_lock<std::mutex> lock(mutex_);
  dropAll_ = true;
  changed_.wait(lock, [this] { return !dropAll_ || stop_; });
}

// One entry per accepted connection, in order of arrival and including closed ones. An ID still
// coming in shows as far as it has been received.
std::vector<std::string> RelayServer::Announcements() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const Record& record : records_) out.push_back(record.idDev);
  return out;
}

std::vector<std::string> RelayServer::Traffic() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const Record& record : records_) out.push_back(record.traffic);
  return out;
}

size_t RelayServer::ConnectionCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return records_.size();
}

// Unlike ConnectionCount, this counts only connections whose whole nine-byte ID has arrived.
bool RelayServer::WaitForAnnouncements(size_t n, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return std::count_if(records_.begin(), records_.end(), [](const Record& r) {
             return r.idDev.size() == kIdDevLength;
           }) >= static_cast<long>(n);
  });
}

// The connection is its index in order of acceptance, which stays valid after it closes because
// records are not removed.
bool RelayServer::WaitForTraffic(size_t connection, size_t bytes, int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return connection < records_.size() && records_[connection].traffic.size() >= bytes;
  });
}

// Looks at the queues only: a reply kept back in held_ does not delay it.
bool RelayServer::WaitUntilSent(int timeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return std::all_of(conns_.begin(), conns_.end(), [](const Conn& c) { return c.out.empty(); });
  });
}

// Not settled while a drop is pending, a reply is queued, or a socket has a new connection, unread
// bytes or a hang-up the server thread has yet to handle. Held replies do not count, as they wait
// for the test.
bool RelayServer::Settled() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ || listenFd_ < 0) return true;
  if (dropAll_) return false;
  std::vector<pollfd> fds(1, pollfd{listenFd_, POLLIN, 0});
  for (const Conn& conn : conns_) {
    if (!conn.out.empty()) return false;
    fds.push_back(pollfd{conn.fd, POLLIN, 0});
  }
  if (::poll(fds.data(), fds.size(), 0) <= 0) return true;
  return std::none_of(fds.begin(), fds.end(), [](const pollfd& p) { return p.revents & (POLLIN | POLLHUP | POLLERR); });
}

void RelayServer::Run() {
  std::vector<pollfd> fds;
  for (;;) {
    int timeoutMs = 0;
    {
      // The lock covers building the poll list but not the poll itself, so tests can queue, attach
      // or stop in the meantime.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      if (dropAll_) {
        for (Conn& conn : conns_) CloseConn(conn);
        conns_.clear();
        dropAll_ = false;
        changed_.notify_all();
      }
      fds.assign(1, pollfd{listenFd_, POLLIN, 0});
      for (const Conn& conn : conns_) fds.push_back(pollfd{conn.fd, POLLIN, 0});
      timeoutMs = PollTimeoutMs();
    }
    ::poll(fds.data(), fds.size(), timeoutMs);

    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    // New connections are appended to conns_ and have no entry in fds yet; the loop below is
    // bounded by fds and leaves them to the next round.
    if (fds[0].revents & POLLIN) Accept();
    // Only this thread adds or removes connections, so fds[i + 1] is conns_[i] still.
    for (size_t i = 0; i + 1 < fds.size() && i < conns_.size(); ++i) {
      Conn& conn = conns_[i];
      const bool readable = fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR);
      // CloseConn only marks the connection with fd -1. Erasing it inside the loop would shift the
      // later ones away from their poll entries.
      if ((readable && !Receive(conn)) || !Flush(conn)) CloseConn(conn);
    }
    std::erase_if(conns_, [](const Conn& c) { return c.fd < 0; });
    changed_.notify_all();
  }
}

// Due times never fall within a queue, so its front is enough. A front due in 4 ms gives 4, one
// due in 50 ms gives the 10 ms step, and an overdue one gives 0.
int RelayServer::PollTimeoutMs() const {
  int timeoutMs = kPollStepMs;
  const TimePoint now = std::chrono::steady_clock::now();
  for (const Conn& conn : conns_) {
    if (conn.out.empty()) continue;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(conn.out.front().due - now);
    timeoutMs = std::clamp(static_cast<int>(left.count()), 0, timeoutMs);
  }
  return timeoutMs;
}

void RelayServer::Accept() {
  for (;;) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    Conn conn;
    conn.fd = fd;
    // records_ only grows, so this index keeps pointing at the same record for the life of the
    // server.
    conn.record = records_.size();
    records_.push_back(Record{});
    conns_.push_back(std::move(conn));
  }
}

bool RelayServer::Receive(Conn& conn) {
  char buffer[4096];
  ssize_t got = ::recv(conn.fd, buffer, sizeof buffer, 0);
  // Nothing to read just now is no reason to close; a result of 0 means the peer has closed its
  // side.
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) return true;
  if (got <= 0) return false;
  std::string_view bytes(buffer, static_cast<size_t>(got));
  if (!conn.announced) {
    std::string& idDev = records_[conn.record].idDev;
    // The ID may arrive in parts and share a read with traffic: with 4 bytes stored and 12
    // arriving, 5 complete the ID and 7 go on as traffic.
    const size_t take = std::min(kIdDevLength - idDev.size(), bytes.size());
    idDev.append(bytes.substr(0, take));
    bytes.remove_prefix(take);
    if (idDev.size() < kIdDevLength) return true;
    conn.announced = true;
    if (!Announce(conn, idDev)) return false;
  }
  if (bytes.empty()) return true;
  // Recorded before Carry, so the bytes show up even if no register is attached or a fault drops
  // the connection.
  records_[conn.record].traffic.append(bytes);
  return Carry(conn, bytes);
}

// Answers the ID_DEV; false when the connection is to be dropped.
bool RelayServer::Announce(Conn& conn, std::string_view idDev) {
  auto it = registers_.find(std::string(idDev));
  // Set before any fault applies, so a connection left without an answer still reaches its
  // register with later bytes.
  conn.reg = it == registers_.end() ? nullptr : it->second;
  RelayFault fault{};
  const bool faulty = TakeFault(true, &fault);
  if (faulty && fault.kind == RelayFault::DropAfterIdDev) return false;
  if (faulty && fault.kind == RelayFault::NoAnswer) return true;
  std::string answer = conn.reg ? kReady : kUnknown;
  // This answer goes out even for an ID that no register has.
  if (faulty && fault.kind == RelayFault::ReadyLineBreak) answer = std::string(kReady) + "\r\n";
  Queue(conn, {Piece{answer, 0}});
  return true;
}

// Passes the bytes to the register and queues what it answers; false to drop.
bool RelayServer::Carry(Conn& conn, std::string_view bytes) {
  if (!conn.reg) return true;  // nobody behind this ID_DEV
  // The request count shows whether these bytes completed a request. A partial one leaves the
  // count as it was, and so does not use up a fault.
  const size_t before = conn.reg->RequestCount();
  std::vector<Piece> pieces = conn.reg->Feed(bytes);
  if (conn.reg->RequestCount() == before) {
    Queue(conn, pieces);
    return true;
  }
  RelayFault fault{};
  if (!TakeFault(false, &fault)) {
    Queue(conn, pieces);
    return true;
  }
  // The register has already carried out and logged the request; only its reply is lost.
  if (fault.kind == RelayFault::DropAwaitingReply) return false;
  std::string reply = Join(pieces);
  if (fault.kind == RelayFault::SplitReply) {
    // With splitAt 5 and a reply of 20 bytes, 5 are queued now and 15 are held. A splitAt past the
    // end sends everything.
    const size_t now = std::min(fault.splitAt, reply.size());
    Queue(conn, {Piece{reply.substr(0, now), 0}});
    reply.erase(0, now);
  }
  // Appended, as earlier replies of the same connection may still be waiting for ReleaseHeld.
  held_[conn.record] += reply;
  return true;
}

// Takes the first armed fault of the occasion's kind, counting it down.
bool RelayServer::TakeFault(bool announcement, RelayFault* fault) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    const bool announceKind = it->kind == RelayFault::ReadyLineBreak ||
                              it->kind == RelayFault::NoAnswer ||
                              it->kind == RelayFault::DropAfterIdDev;
    // A fault meant for the other occasion is passed over and stays armed in its place.
    if (announceKind != announcement) continue;
    *fault = *it;
    // The fault is copied out before this, since erasing destroys the entry. A count of 2 drops to
    // 1 and stays; a count of 0 lasts until ClearFaults.
    if (it->count > 0 && --it->count == 0) faults_.erase(it);
    return true;
  }
  return false;
}

void RelayServer::Queue(Conn& conn, const std::vector<Piece>& pieces) {
  TimePoint due = std::chrono::steady_clock::now();
  // New pieces never become due before those already waiting, which keeps the byte order.
  if (!conn.out.empty()) due = std::max(due, conn.out.back().due);
  for (const Piece& piece : pieces) {
    // Delays add up: 50 and 30 ms fall due at 50 and 80. A piece without bytes is not queued, but
    // its delay still pushes back the ones after it.
    due += std::chrono::milliseconds(piece.delayMs);
    if (!piece.bytes.empty()) conn.out.push_back(Out{due, piece.bytes});
  }
}

// Stops at the first piece not yet due, leaving it and those behind it for a later round.
bool RelayServer::Flush(Conn& conn) {
  const TimePoint now = std::chrono::steady_clock::now();
  while (!conn.out.empty() && conn.out.front().due <= now) {
    if (!SendAll(conn.fd, conn.out.front().bytes)) return false;
    conn.out.pop_front();
  }
  return true;
}

void RelayServer::CloseConn(Conn& conn) {
  if (conn.fd >= 0) ::close(conn.fd);
  // Marks the connection for removal in Run and keeps a second call from closing the descriptor
  // again.
  conn.fd = -1;
  // Unsent bytes are discarded, so WaitUntilSent and Settled do not wait for a closed connection.
  conn.out.clear();
}

}  // namespace sim

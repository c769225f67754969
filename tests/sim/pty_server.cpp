// Serves a register on a pseudo-terminal: whatever the program writes on the slave side
// is fed to the register, and its answers are written back with their delays.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "sim/simulator.h"

namespace sim {

namespace {

// True when the descriptor has bytes to read. A poll also hands on what the other side
// of a pty has written but the line has not yet passed on, so the answer is exact.
bool Readable(int fd) {
  pollfd pfd{fd, POLLIN, 0};
  return ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
}

}  // namespace

PtyServer::PtyServer(Register& reg) : PtyServer([&reg](std::string_view bytes) { return reg.Feed(bytes); }) {}

PtyServer::PtyServer(Feeder feed) : feed_(std::move(feed)) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  char name[128] = {};
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
      ptsname_r(master_, name, sizeof name) != 0) {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    return;
  }
  slavePath_ = name;
  // Raw mode on the line; the slave stays open here so the master never sees a hang-up
  // between the program's opens and closes.
  keepSlave_ = ::open(name, O_RDWR | O_NOCTTY);
  if (keepSlave_ >= 0) {
    termios tio{};
    if (tcgetattr(keepSlave_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(keepSlave_, TCSANOW, &tio);
    }
  }
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  thread_ = std::thread(&PtyServer::Run, this);
  Enlist();
}

PtyServer::~PtyServer() {
  Delist();
  Stop();
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
}

std::string PtyServer::SlavePath() const { return slavePath_; }

void PtyServer::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void PtyServer::Run() {
  char buffer[512];
  while (!stop_) {
    if (deaf_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    pollfd pfd{master_, POLLIN, 0};
    if (::poll(&pfd, 1, 20) <= 0 || !(pfd.revents & POLLIN)) continue;
    ssize_t got = 0;
    {
      // Read and marked busy in one step, so that Settled() never sees the bytes gone
      // from the line and the server idle.
      std::lock_guard<std::mutex> lock(mutex_);
      got = ::read(master_, buffer, sizeof buffer);
      busy_ = got > 0;
    }
    if (got <= 0) continue;
    Send(feed_(std::string_view(buffer, static_cast<size_t>(got))));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      busy_ = false;
    }
    changed_.notify_all();
  }
}

void PtyServer::Send(const std::vector<Piece>& pieces) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    heldLeft_ = static_cast<size_t>(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.held; }));
    permits_ = 0;
  }
  for (const Piece& piece : pieces) {
    if (piece.held && !WaitForRelease()) return;
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(piece.delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool put = Put(piece.bytes);
    if (piece.held) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        --heldLeft_;
      }
      changed_.notify_all();
    }
    if (!put) return;
    const std::string chunk(4096, piece.fill);
    for (size_t left = piece.fillCount; left > 0 && !stop_;) {
      const size_t now = std::min(left, chunk.size());
      if (!Put(std::string_view(chunk).substr(0, now))) return;
      if (left != kEndless) left -= now;
    }
  }
}

// At a held piece: waits until the test lets it go or the server stops; true when let go.
bool PtyServer::WaitForRelease() {
  std::unique_lock<std::mutex> lock(mutex_);
  holding_ = true;
  changed_.notify_all();
  changed_.wait(lock, [this] { return permits_ > 0 || stop_; });
  holding_ = false;
  if (stop_) return false;
  --permits_;
  return true;
}

bool PtyServer::ReleaseHeld(size_t count, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(mutex_);
  if (!changed_.wait_until(lock, until, [this] { return holding_; })) return false;
  const size_t left = heldLeft_ - std::min(count, heldLeft_);
  permits_ += heldLeft_ - left;
  changed_.notify_all();
  if (!changed_.wait_until(lock, until, [&] { return heldLeft_ <= left; })) return false;
  lock.unlock();
  Readable(keepSlave_);  // passes what was written on to the line
  return true;
}

bool PtyServer::Settled() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ || deaf_ || holding_ || blocked_) return true;
  return !busy_ && !Readable(master_);
}

// Writes all of the bytes unless the server stops; false when the line is gone.
bool PtyServer::Put(std::string_view bytes) {
  size_t done = 0;
  while (!stop_ && done < bytes.size()) {
    ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (put > 0) {
      done += static_cast<size_t>(put);
    } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
      return false;  // line gone: drop the answer
    } else {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        blocked_ = true;
      }
      pollfd pfd{master_, POLLOUT, 0};
      ::poll(&pfd, 1, 20);
      std::lock_guard<std::mutex> lock(mutex_);
      blocked_ = false;
    }
  }
  return true;
}

}  // namespace sim

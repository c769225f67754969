// Serves a register on a pseudo-terminal: whatever the program writes on the slave side
// is fed to the register, and its answers are written back with their delays.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <chrono>

#include "sim/simulator.h"

namespace sim {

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
}

PtyServer::~PtyServer() {
  Stop();
  if (keepSlave_ >= 0) ::close(keepSlave_);
  if (master_ >= 0) ::close(master_);
}

std::string PtyServer::SlavePath() const { return slavePath_; }

void PtyServer::Stop() {
  stop_ = true;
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
    ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got <= 0) continue;
    Send(feed_(std::string_view(buffer, static_cast<size_t>(got))));
  }
}

void PtyServer::Send(const std::vector<Piece>& pieces) {
  for (const Piece& piece : pieces) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(piece.delayMs);
    while (!stop_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!Put(piece.bytes)) return;
    const std::string chunk(4096, piece.fill);
    for (size_t left = piece.fillCount; left > 0 && !stop_;) {
      const size_t now = std::min(left, chunk.size());
      if (!Put(std::string_view(chunk).substr(0, now))) return;
      if (left != kEndless) left -= now;
    }
  }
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
      pollfd pfd{master_, POLLOUT, 0};
      ::poll(&pfd, 1, 20);
    }
  }
  return true;
}

}  // namespace sim

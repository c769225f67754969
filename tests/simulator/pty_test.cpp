#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "reply_check.h"
#include "sim/simulator.h"

using simtest::Bytes;

namespace {

// The program's side of the line: the slave opened as a raw serial port.
class Line {
 public:
  explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    cfmakeraw(&tio);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~Line() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool Write(const std::string& bytes) {
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until a byte equal to last arrives or waitMs pass without one.
  std::string ReadUntil(uint8_t last, int waitMs = 5000) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < until) {
      pollfd pfd{fd_, POLLIN, 0};
      if (::poll(&pfd, 1, 20) <= 0) continue;
      char c;
      if (::read(fd_, &c, 1) != 1) continue;
      got += c;
      if (static_cast<uint8_t>(c) == last) break;
    }
    return got;
  }

 private:
  int fd_;
};

TEST(SimPty, AnswersAFrameWrittenToTheSlave) {
  sim::Register reg;
  sim::PtyServer server(reg);
  ASSERT_TRUE(server.ok());
  EXPECT_EQ(server.SlavePath().rfind("/dev/pts/", 0), 0u) << server.SlavePath();
  Line line(server.SlavePath());
  ASSERT_TRUE(line.ok());
  // Bytes 0Dh, 0Ah, 11h and 13h must pass untouched in raw mode.
  const std::string data = "pw;\r\n" + Bytes({0x11, 0x13}) + ";";
  reg.On(0x61, [](sim::Register& r, const sim::Request& q) { return sim::MakeReply(r, q.data); });
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x33, 0x61, data)));
  const std::string reply = line.ReadUntil(sim::ETX);
  sim::Reply expected;
  expected.data = data;
  EXPECT_EQ(reply, sim::BuildReply(0x33, 0x61, expected));
  ASSERT_TRUE(reg.WaitForRequests(1, 1000));
  EXPECT_EQ(reg.Requests()[0].data, data);
}

TEST(SimPty, DeliversFaultsAndSurvivesReopening) {
  sim::Register reg;
  sim::PtyServer server(reg);
  ASSERT_TRUE(server.ok());
  const std::string request = sim::BuildRequest(0x21, 0x21, "pw;");
  {
    Line line(server.SlavePath());
    ASSERT_TRUE(line.ok());
    sim::Fault syn{sim::Fault::SynBefore};
    syn.synCount = 2;
    syn.pieceDelayMs = 5;
    reg.AddFault(syn);
    ASSERT_TRUE(line.Write(request));
    const std::string got = line.ReadUntil(sim::ETX);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got.substr(0, 2), Bytes({sim::SYN, sim::SYN}));
    auto parsed = simtest::ParseReplyFrame(got.substr(2));
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->checksumOk());
  }
  Line again(server.SlavePath());
  ASSERT_TRUE(again.ok());
  ASSERT_TRUE(again.Write(request));
  auto parsed = simtest::ParseReplyFrame(again.ReadUntil(sim::ETX));
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->code, "0000");
  EXPECT_EQ(reg.RequestCount(), 2u);
}

TEST(SimPty, StopsWhileAReplyIsStillWaiting) {
  sim::Register reg;
  auto server = std::make_unique<sim::PtyServer>(reg);
  ASSERT_TRUE(server->ok());
  Line line(server->SlavePath());
  sim::Fault slow{sim::Fault::Pieces};
  slow.pieceDelayMs = 60000;
  reg.AddFault(slow);
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x21, 0x21, "pw;")));
  ASSERT_TRUE(reg.WaitForRequests(1, 5000));
  server.reset();  // must return without waiting out the minute-long pause
  EXPECT_EQ(reg.RequestCount(), 1u);
}

}  // namespace

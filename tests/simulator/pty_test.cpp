/*
 * Runs the simulated register behind a real pseudo-terminal and talks to it as a program would
 * through a serial port. Line opens the slave side in raw mode and writes requests; sim::PtyServer
 * passes them to the register and sends its pieces back with their delays. The server works on a
 * register that it only refers to, so the register is declared first and outlives it.
 * WaitUntilSettled and ReleaseHeld let a test look at the line at a known point instead of
 * sleeping.
 */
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
  // O_NOCTTY keeps the terminal from becoming the controlling terminal of the test process.
  explicit Line(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
    if (fd_ < 0) return;
    termios tio{};
    tcgetattr(fd_, &tio);
    // Raw mode turns off echo, line editing, CR and LF translation and XON/XOFF handling, each of
    // which would change or swallow bytes of a frame.
    cfmakeraw(&tio);
    // With VMIN and VTIME both 0 a read returns at once even when nothing is there; the waiting is
    // left to poll.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &tio);
  }
  ~Line() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  bool Write(const std::string& bytes) {
    // A short write counts as a failure, because part of a frame would leave the server waiting
    // for the rest.
    return ::write(fd_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }
  // Reads until a byte equal to last arrives or waitMs pass without one.
  std::string ReadUntil(uint8_t last, int waitMs = 5000) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (std::chrono::steady_clock::now() < until) {
      pollfd pfd{fd_, POLLIN, 0};
      // Polling in slices of 20 ms brings the loop back to its deadline. On a timeout the caller
      // gets the bytes read so far, which may be none.
      if (::poll(&pfd, 1, 20) <= 0) continue;
      char c;
      if (::read(fd_, &c, 1) != 1) continue;
      got += c;
      if (static_cast<uint8_t>(c) == last) break;
    }
    return got;
  }
  // What the line holds now, without waiting.
  std::string ReadNow() {
    std::string got;
    char chunk[256];
    pollfd pfd{fd_, POLLIN, 0};
    while (::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN)) {
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n <= 0) break;
      got.append(chunk, static_cast<size_t>(n));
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
  // This handler sends the request's data back, so one exchange checks the bytes in both
  // directions.
  reg.On(0x61, [](sim::Register& r, const sim::Request& q) { return sim::MakeReply(r, q.data); });
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x33, 0x61, data)));
  // Stopping at the first 03h gives the whole reply only because the data holds no such byte.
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
    // The inner scope closes the slave before it is opened again below, and the server must live
    // through that.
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
  // Both requests reached the same register, one before and one after the reopening.
  EXPECT_EQ(reg.RequestCount(), 2u);
}

TEST(SimPty, StopsWhileAReplyIsStillWaiting) {
  sim::Register reg;
  // Held by pointer so that the server can be destroyed in the middle of the test.
  auto server = std::make_unique<sim::PtyServer>(reg);
  ASSERT_TRUE(server->ok());
  Line line(server->SlavePath());
  sim::Fault slow{sim::Fault::Pieces};
  slow.pieceDelayMs = 60000;
  reg.AddFault(slow);
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x21, 0x21, "pw;")));
  // Waiting for the request first makes sure that the server already has a reply to send when it
  // is destroyed.
  ASSERT_TRUE(reg.WaitForRequests(1, 5000));
  server.reset();  // must return without waiting out the minute-long pause
  EXPECT_EQ(reg.RequestCount(), 1u);
}

}  // namespace

TEST(SimPty, HeldPiecesGoWhenReleasedAndTheLineSettles) {
  sim::Register reg;
  sim::PtyServer server(reg);
  ASSERT_TRUE(server.ok());
  Line line(server.SlavePath());
  ASSERT_TRUE(line.ok());
  sim::Fault held{sim::Fault::Pieces};
  held.pieces = 3;
  // The first piece goes out at once, and the later ones stay back until ReleaseHeld lets them go.
  held.holdLater = true;
  reg.AddFault(held);
  reg.On(0x21, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, "12;"); });
  const std::string reply = sim::BuildReply(0x21, 0x21, sim::MakeReply(reg, "12;"));
  // The cuts fall at i * size / 3. This reply has 25 bytes, so they are at 8 and 16 and the parts
  // have 8, 8 and 9 bytes.
  const size_t third = reply.size() / 3;
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x21, 0x21, "pw;")));

  // Settled: the request is taken and the first part sent; the rest waits for the test.
  ASSERT_TRUE(sim::WaitUntilSettled(5000));
  EXPECT_EQ(reg.RequestCount(), 1u);
  // ReadNow does not wait, so this works only because the line has settled and the first part is
  // already there.
  EXPECT_EQ(line.ReadNow(), reply.substr(0, third));
  ASSERT_TRUE(server.ReleaseHeld(1));
  EXPECT_EQ(line.ReadNow(), reply.substr(third, 2 * reply.size() / 3 - third));
  ASSERT_TRUE(server.ReleaseHeld());
  EXPECT_EQ(line.ReadNow(), reply.substr(2 * reply.size() / 3));
  ASSERT_TRUE(sim::WaitUntilSettled(5000));
  EXPECT_FALSE(server.ReleaseHeld(1, 50));  // nothing is held any more

  // A request that has reached the line unread is not settled: the server takes it first.
  server.SetDeaf(true);
  // The sequence byte 22h sets this reply apart from the held one, which carried 21h.
  ASSERT_TRUE(line.Write(sim::BuildRequest(0x22, 0x21, "pw;")));
  EXPECT_TRUE(server.Settled());  // a deaf server waits for nothing
  // Once it listens again, the server must find the request that was written while it was deaf.
  server.SetDeaf(false);
  ASSERT_TRUE(sim::WaitUntilSettled(5000));
  EXPECT_EQ(reg.RequestCount(), 2u);
  EXPECT_EQ(line.ReadUntil(sim::ETX), sim::BuildReply(0x22, 0x21, sim::MakeReply(reg, "12;")));
}

// What the relay server answers to an ID_DEV announcement, as the handshake sees it.
#include "relay/relay_fixture.h"

namespace relaytest {
namespace {

struct Answer {
  QByteArray bytes;
  bool closed = false;
};

class RelayServerTest : public RelayTest {
 protected:
  // Connects, announces in the given pieces and collects the answer: at least `expected`
  // bytes (or until the server closes), then whatever follows within a short while.
  Answer Announce(const std::vector<QByteArray>& pieces, qsizetype expected) {
    QTcpSocket& s = host_.socket;
    // Drops the connection left by the previous case, as all cases share one socket.
    s.abort();
    s.connectToHost(host_.hostText, host_.port);
    EXPECT_TRUE(s.waitForConnected(kSettleMs));
    // Flushing after each piece hands them to the system as separate writes, which lets the server
    // meet a divided announcement.
    for (const QByteArray& piece : pieces) {
      s.write(piece);
      s.waitForBytesWritten(kSettleMs);
    }
    // The server has taken the announcement in and answered or closed.
    EXPECT_TRUE(sim::WaitUntilSettled(kSettleMs));
    Answer answer;
    // An expected size of 0 skips this loop, so cases without an answer go straight to the quiet
    // wait.
    while (answer.bytes.size() < expected && s.state() == QAbstractSocket::ConnectedState &&
           s.waitForReadyRead(kSettleMs)) {
      answer.bytes += s.readAll();
    }
    // Catches surplus bytes or a late close: a stray line break after "Ready" would show up here
    // and fail the comparison.
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(kQuietMs)) {
      answer.bytes += s.readAll();
    }
    // Picks up bytes that were buffered when the connection closed and ended the loops.
    answer.bytes += s.readAll();
    answer.closed = s.state() != QAbstractSocket::ConnectedState;
    return answer;
  }

  static constexpr int kQuietMs = 100;  // silence that ends an answer
};

TEST_F(RelayServerTest, AnswersTheAnnouncement) {
  struct Case {
    const char* name;
    std::vector<sim::RelayFault> faults;
    std::vector<QByteArray> pieces;
    QByteArray answer;
    bool closed;
  };
  const Case cases[] = {
      {"attached", {}, {"000000001"}, "Ready", false},
      {"attached, announced in two pieces", {}, {"0000", "00001"}, "Ready", false},
      {"not attached", {}, {"000000002"}, sim::RelayServer::kUnknown, false},
      {"line break after Ready", {Relay(sim::RelayFault::ReadyLineBreak)}, {"000000001"},
       "Ready\r\n", false},
      {"no answer", {Relay(sim::RelayFault::NoAnswer)}, {"000000001"}, "", false},
      {"dropped after the ID_DEV", {Relay(sim::RelayFault::DropAfterIdDev)}, {"000000001"}, "",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keeps a fault that an earlier case did not use up from reaching this one.
    server_.ClearFaults();
    for (const sim::RelayFault& f : c.faults) server_.AddFault(f);
    const Answer answer = Announce(c.pieces, c.answer.size());
    EXPECT_EQ(answer.bytes, c.answer);
    EXPECT_EQ(answer.closed, c.closed);
    // The server records the joined announcement, so "0000" and "00001" count as "000000001".
    EXPECT_EQ(server_.Announcements().back(), c.pieces.size() == 1 ? c.pieces[0].toStdString()
                                                                    : std::string("000000001"));
  }
}

TEST_F(RelayServerTest, FramesReachOnlyTheRegisterBehindTheAnnouncedIdDev) {
  sim::Register other;
  {
    // The lock is confined to this block and released before the register is attached.
    auto lock = other.Lock();
    other.State().info.idDev = "000000002";
  }
  server_.Attach(other);
  // The trailing zero byte mirrors what the transport sends after each frame.
  const std::string frame = sim::BuildRequest(0x21, 0x21, "0000;") + std::string(1, '\0');

  const Answer answer = Announce({"000000002", QByteArray(frame.data(), frame.size())}, 5);
  EXPECT_TRUE(answer.bytes.startsWith("Ready"));
  ASSERT_TRUE(other.WaitForRequests(1, kSettleMs));
  EXPECT_EQ(other.RequestCount(), 1u);
  EXPECT_EQ(reg_.RequestCount(), 0u);
  // Traffic holds what followed the announcement; the nine ID_DEV bytes are not part of it.
  EXPECT_EQ(server_.Traffic().back(), frame);
  // This register is a local and is destroyed before TearDown stops the server, so it has to be
  // detached here.
  server_.Detach(other);
}

}  // namespace
}  // namespace relaytest

// The relay transport against the relay server over loopback.
#include "relay/relay_fixture.h"

#include <QTcpServer>

namespace relaytest {
namespace {

using qzlink::TransferOutcome;

constexpr uint8_t kCmd = 0x21;

std::string Frame(uint8_t seq) { return sim::BuildRequest(seq, kCmd, "0000;"); }

// The form in which a frame appears in the server's traffic: the transport adds one zero byte to
// it.
std::string WithZero(const std::string& frame) { return frame + std::string(1, '\0'); }

TEST_F(RelayTest, ReplyInOnePieceIsDeliveredOnceAndTheNextFromTheStart) {
  ASSERT_TRUE(ConnectAndAnnounce());
  for (uint8_t seq : {0x21, 0x22}) {
    SCOPED_TRACE(seq);
    // ReadReply says that the read step was reached, not that a reply came: the tests below get it
    // for silence and for an inactive socket too.
    ASSERT_EQ(transport_->Transfer(Frame(seq)), TransferOutcome::ReadReply);
    EXPECT_EQ(FetchAll(), ReplyTo(seq, kCmd));
    // Both counters are back at 0 once the last byte is fetched, before ResetRead is called.
    EXPECT_EQ(transport_->RxCount(), 0);
    EXPECT_EQ(transport_->RxIndex(), 0);
    transport_->ResetRead();
  }
  // Each frame went out once, followed by one zero byte.
  ASSERT_EQ(server_.Traffic().size(), 1u);
  // Traffic has one entry per connection, so two frames over the same socket stand joined in entry
  // 0.
  EXPECT_EQ(server_.Traffic()[0], WithZero(Frame(0x21)) + WithZero(Frame(0x22)));
}

TEST_F(RelayTest, SplitReplyGivesItsFirstPartAndTheRestIsNotTakenForTheResend) {
  ASSERT_TRUE(ConnectAndAnnounce());
  const std::string reply = ReplyTo(0x21, kCmd);
  server_.AddFault(Relay(sim::RelayFault::SplitReply, 10));

  ASSERT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), reply.substr(0, 10));

  // The rest arrives after the program's waits, before the resend goes out.
  server_.ReleaseHeld();
  // Makes sure the stale rest is already on the socket when the resend starts. If it landed later,
  // the test would depend on timing.
  ASSERT_TRUE(WaitForIncoming(reply.size() - 10));
  // The same sequence byte goes out again, so that byte cannot tell the old rest from the new
  // reply; the rest must be gone before the new reply is read.
  ASSERT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), reply);
}

TEST_F(RelayTest, LateReplyOfAnEarlierCommandIsNotTakenAsTheNextOnesReply) {
  ASSERT_TRUE(ConnectAndAnnounce());
  server_.AddFault(Relay(sim::RelayFault::HoldReply));

  // The reply is held back, so the transfer ends with nothing to fetch.
  ASSERT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), "");

  server_.ReleaseHeld();
  ASSERT_TRUE(WaitForIncoming(ReplyTo(0x21, kCmd).size()));
  ASSERT_EQ(transport_->Transfer(Frame(0x22)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), ReplyTo(0x22, kCmd));
}

TEST_F(RelayTest, RegisterAnswersAreCarriedAsTheyCome) {
  struct Case {
    const char* name;
    sim::Fault fault;
    std::string expected;
  };
  // 700 bytes are more than one read takes: 500 are delivered and 200 stay behind for the next
  // transfer to discard.
  const std::string longAnswer(700, 'x');
  const Case cases[] = {
      {"lone NAK", SimFault(sim::Fault::Nak), std::string(1, static_cast<char>(sim::NAK))},
      {"silence", SimFault(sim::Fault::Silence), ""},
      // One read takes at most 500 bytes; the rest stays on the socket.
      {"answer past one read", SimFault(sim::Fault::Raw, longAnswer), longAnswer.substr(0, 500)},
  };
  ASSERT_TRUE(ConnectAndAnnounce());
  // Each case uses two values, one for the faulty answer and one for the command after it: 0x21
  // and 0x22, then 0x23 and 0x24, then 0x25 and 0x26.
  uint8_t seq = 0x21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg_.AddFault(c.fault);
    ASSERT_EQ(transport_->Transfer(Frame(seq)), TransferOutcome::ReadReply);
    EXPECT_EQ(FetchAll(), c.expected);
    transport_->ResetRead();
    // Whatever was left over never reaches the next command.
    ++seq;
    ASSERT_EQ(transport_->Transfer(Frame(seq)), TransferOutcome::ReadReply);
    EXPECT_EQ(FetchAll(), ReplyTo(seq, kCmd));
    ++seq;
  }
}

TEST_F(RelayTest, InactiveSocketWritesNothingAndDeliversNothing) {
  struct Case {
    const char* name;
    bool connectFirst;
  };
  for (const Case& c : {Case{"never connected", false}, Case{"closed locally", true}}) {
    SCOPED_TRACE(c.name);
    if (c.connectFirst) {
      ASSERT_TRUE(ConnectAndAnnounce());
      host_.socket.abort();
    }
    // Taken after the optional connect, so an unchanged count shows that the transfer did not
    // reopen an inactive socket.
    const size_t connections = server_.ConnectionCount();
    ASSERT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::ReadReply);
    EXPECT_EQ(FetchAll(), "");
    EXPECT_EQ(server_.ConnectionCount(), connections);
    for (const std::string& traffic : server_.Traffic()) EXPECT_EQ(traffic, "");
  }
}

TEST_F(RelayTest, SocketFaultReopensAndAnnouncesTheIdDevAgain) {
  struct Case {
    const char* name;
    sim::RelayFault fault;  // what breaks the first connection
    QString idDevText;      // the ID_DEV edit at the time of the fault
    std::string announced;  // the 9 bytes the server sees on the new connection
  };
  // The announcement is nine bytes whatever the edit holds: "12345" gets four zero bytes, and
  // thirteen digits lose the last four. The explicit length 9 in the expected string is needed
  // because a plain literal would end at its first zero.
  const Case cases[] = {
      {"dropped while a reply is awaited", Relay(sim::RelayFault::DropAwaitingReply), "000000001",
       "000000001"},
      {"short edit is filled with zero bytes", Relay(sim::RelayFault::DropAwaitingReply), "12345",
       std::string("12345\0\0\0\0", 9)},
      {"long edit gives its first nine", Relay(sim::RelayFault::DropAwaitingReply), "1234567890123",
       "123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case left its own text in the edit, and the first announcement must name the
    // attached register to be answered "Ready".
    host_.idDevText = QStringLiteral("000000001");
    ASSERT_TRUE(ConnectAndAnnounce());
    const size_t before = server_.ConnectionCount();
    server_.AddFault(c.fault);
    // Changed after the first announcement, so the new text can reach the server through the
    // reopen alone.
    host_.idDevText = c.idDevText;

    EXPECT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::Reopened);
    EXPECT_EQ(FetchAll(), "");
    EXPECT_EQ(host_.socket.state(), QAbstractSocket::ConnectedState);
    // Counted relative to this case, because the server keeps counting across cases: each adds one
    // connection here and one by the reopen.
    ASSERT_EQ(server_.ConnectionCount(), before + 1);
    EXPECT_EQ(server_.Announcements().back(), c.announced);
    // The new connection carries the announcement but no frame: the transport leaves repeating the
    // command to its caller.
    EXPECT_EQ(server_.Traffic().back(), "");
    // connectToHost needs an unconnected socket, so the reopened one is closed before the next
    // case.
    host_.socket.abort();
  }
}

TEST_F(RelayTest, CloseByTheServerBetweenCommandsLeadsToOneReopen) {
  ASSERT_TRUE(ConnectAndAnnounce());
  ASSERT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), ReplyTo(0x21, kCmd));

  server_.DropConnections();
  // The frame that meets the closed connection is not answered; the call spends itself on the
  // reopen.
  EXPECT_EQ(transport_->Transfer(Frame(0x22)), TransferOutcome::Reopened);
  EXPECT_EQ(server_.ConnectionCount(), 2u);
  EXPECT_EQ(server_.Announcements().back(), "000000001");

  // The next command goes over the reopened socket.
  ASSERT_EQ(transport_->Transfer(Frame(0x23)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), ReplyTo(0x23, kCmd));
  EXPECT_EQ(server_.ConnectionCount(), 2u);
}

TEST_F(RelayTest, AnyAnswerToTheReannouncementLetsTheNextCommandThrough) {
  struct Case {
    const char* name;
    std::vector<sim::RelayFault> faults;  // beside the drop that forces the reopen
  };
  const Case cases[] = {
      {"Ready", {}},
      {"Ready and a line break", {Relay(sim::RelayFault::ReadyLineBreak)}},
      {"no answer", {Relay(sim::RelayFault::NoAnswer)}},
  };
  uint8_t seq = 0x21;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ConnectAndAnnounce());
    server_.AddFault(Relay(sim::RelayFault::DropAwaitingReply));
    // Added after the first handshake, so a handshake fault meets the reannouncement. Added
    // earlier, it would make ConnectAndAnnounce fail.
    for (const sim::RelayFault& f : c.faults) server_.AddFault(f);

    EXPECT_EQ(transport_->Transfer(Frame(seq)), TransferOutcome::Reopened);
    ++seq;
    ASSERT_EQ(transport_->Transfer(Frame(seq)), TransferOutcome::ReadReply);
    // A whole reply and nothing else shows that no "Ready" or line break from the reopen was taken
    // as reply bytes.
    EXPECT_EQ(FetchAll(), ReplyTo(seq, kCmd));
    ++seq;
    host_.socket.abort();
  }
}

TEST_F(RelayTest, FailedReconnectLeavesTheSocketInactive) {
  ASSERT_TRUE(ConnectAndAnnounce());
  // A port nobody listens on any more.
  quint16 deadPort = 0;
  {
    // Port 0 lets the system pick a free port. The probe closes at the end of the block, which
    // leaves a port number with no listener.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    deadPort = probe.serverPort();
  }
  // The open connection is unaffected; the new port matters when the transport reconnects.
  host_.port = deadPort;
  server_.AddFault(Relay(sim::RelayFault::DropAwaitingReply));

  // Reopened is returned even though the reconnect fails, so a caller learns the real state from
  // the socket.
  EXPECT_EQ(transport_->Transfer(Frame(0x21)), TransferOutcome::Reopened);
  EXPECT_NE(host_.socket.state(), QAbstractSocket::ConnectedState);
  // Later commands find the socket inactive and write nothing.
  EXPECT_EQ(transport_->Transfer(Frame(0x22)), TransferOutcome::ReadReply);
  EXPECT_EQ(FetchAll(), "");
  EXPECT_EQ(server_.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace relaytest

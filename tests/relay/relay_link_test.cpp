// Commands through the link object over the relay transport, end to end.
#include "relay/relay_fixture.h"

#include "link/link.h"
#include "link/reply.h"

namespace relaytest {
namespace {

constexpr uint8_t kCmd = 0x21;
constexpr const char* kData = "0000;";

class RelayLinkTest : public RelayTest {
 protected:
  void SetUp() override {
    RelayTest::SetUp();
    link_.SetRelayTransport(transport_.get());
  }

  qzlink::TReply* Send() { return link_.SendCommand(kCmd, kData); }

  // The sequence bytes of the frames the register saw, in order.
  std::vector<uint8_t> SeenSeqs() const {
    std::vector<uint8_t> seqs;
    for (const sim::Request& r : reg_.Requests()) seqs.push_back(r.seq);
    return seqs;
  }

  qzlink::Link link_{&host_};
};

TEST_F(RelayLinkTest, ReplyOrNakThenReplyEndsWithAFreshCompleteRecord) {
  struct Case {
    const char* name;
    std::vector<sim::Fault::Kind> faults;  // register faults for the first attempts
    size_t attempts;                       // frames the register sees, all with one SEQ
  };
  const Case cases[] = {
      {"reply at once", {}, 1},
      {"lone NAK, then the resend is answered", {sim::Fault::Nak}, 2},
  };
  ASSERT_TRUE(ConnectAndAnnounce());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reg_.ClearRequests();
    for (sim::Fault::Kind kind : c.faults) reg_.AddFault(SimFault(kind));
    qzlink::TReply* reply = Send();
    ASSERT_NE(reply, nullptr);
    EXPECT_FALSE(reply->Has(qzlink::StatusTimeout | qzlink::StatusNak));
    EXPECT_EQ(reply->ErrorCode, "0000");
    EXPECT_EQ(reply->Field(0), "AB");
    const std::vector<uint8_t> seqs = SeenSeqs();
    ASSERT_EQ(seqs.size(), c.attempts);
    for (uint8_t seq : seqs) EXPECT_EQ(seq, seqs.front());
    EXPECT_EQ(reply->ReceivedFrame, ReplyTo(seqs.front(), kCmd));
  }
}

TEST_F(RelayLinkTest, SplitReplyIsResentAndItsRestIsThrownAway) {
  // The rest of the first answer lands while the link pauses before its resend.
  clock_.onSleep = [this] {
    server_.ReleaseHeld();
    ASSERT_TRUE(WaitForIncoming(1));
  };
  // Each answer carries the number of the request it answers.
  int answered = 0;
  auto numbered = [](int n) {
    sim::Reply reply;
    reply.data = std::to_string(n) + ";";
    return reply;
  };
  reg_.On(kCmd, [&](sim::Register&, const sim::Request&) { return numbered(++answered); });
  ASSERT_TRUE(ConnectAndAnnounce());
  server_.AddFault(Relay(sim::RelayFault::SplitReply, 12));

  qzlink::TReply* reply = Send();
  ASSERT_NE(reply, nullptr);
  EXPECT_FALSE(reply->Has(qzlink::StatusTimeout));
  // The record holds the resend's own answer, not the first one's rest.
  EXPECT_EQ(reply->Field(0), "2");

  // The next command is answered third: nothing else was sent in between, and nothing
  // of the earlier answers is left over for it.
  reply = Send();
  ASSERT_NE(reply, nullptr);
  const std::vector<uint8_t> seqs = SeenSeqs();
  ASSERT_EQ(seqs.size(), 3u);
  EXPECT_EQ(seqs[1], seqs[0]);  // the resend repeats the sequence byte
  EXPECT_NE(seqs[2], seqs[0]);
  EXPECT_EQ(reply->ReceivedFrame, sim::BuildReply(seqs[2], kCmd, numbered(3)));
}

TEST_F(RelayLinkTest, DroppedConnectionReopensAndTheRecordShowsATimeout) {
  ASSERT_TRUE(ConnectAndAnnounce());
  ASSERT_NE(Send(), nullptr);
  ASSERT_FALSE(link_.Record().Has(qzlink::StatusTimeout));
  reg_.ClearRequests();

  server_.AddFault(Relay(sim::RelayFault::DropAwaitingReply));
  qzlink::TReply* reply = Send();
  ASSERT_NE(reply, nullptr);
  // The previous reply's success must not show through.
  EXPECT_TRUE(reply->Has(qzlink::StatusTimeout));
  EXPECT_EQ(reg_.RequestCount(), 1u);  // the command is not repeated
  ASSERT_EQ(server_.ConnectionCount(), 2u);
  EXPECT_EQ(server_.Announcements()[1], "000000001");

  // The next command goes over the reopened connection.
  reply = Send();
  ASSERT_NE(reply, nullptr);
  EXPECT_FALSE(reply->Has(qzlink::StatusTimeout));
  EXPECT_EQ(reply->ErrorCode, "0000");
  EXPECT_EQ(server_.ConnectionCount(), 2u);
}

TEST_F(RelayLinkTest, LateReplyIsNotTakenForTheNextCommand) {
  ASSERT_TRUE(ConnectAndAnnounce());
  link_.SetRetryCount(0);
  server_.AddFault(Relay(sim::RelayFault::HoldReply));
  qzlink::TReply* reply = Send();
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(qzlink::StatusTimeout));
  const uint8_t lateSeq = SeenSeqs().back();

  server_.ReleaseHeld();
  ASSERT_TRUE(WaitForIncoming(ReplyTo(lateSeq, kCmd).size()));
  reply = Send();
  ASSERT_NE(reply, nullptr);
  EXPECT_FALSE(reply->Has(qzlink::StatusTimeout));
  const uint8_t seq = SeenSeqs().back();
  EXPECT_NE(seq, lateSeq);
  EXPECT_EQ(reply->ReceivedFrame, ReplyTo(seq, kCmd));
}

TEST_F(RelayLinkTest, InactiveSocketTimesOutWithoutWriting) {
  link_.SetRetryCount(1);
  qzlink::TReply* reply = Send();
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(qzlink::StatusTimeout));
  EXPECT_EQ(server_.ConnectionCount(), 0u);
  EXPECT_EQ(reg_.RequestCount(), 0u);
}

}  // namespace
}  // namespace relaytest

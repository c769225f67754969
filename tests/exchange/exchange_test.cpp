// The exchange over a real pseudo-terminal against the register simulator.
#include "fixture.h"

#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <termios.h>


#include "link/frame.h"
#include "platform/serial_speed.h"
#include "port_calls.h"

namespace exchange_test {
namespace {

using qzlink::StatusBadChecksum;
using qzlink::StatusNak;
using qzlink::StatusTimeout;

// Status checks go through this mask, so a test about the line itself does not depend on other
// bits that Status may carry.
constexpr uint32_t kLinkFaults = StatusTimeout | StatusNak | StatusBadChecksum;

TEST_F(PtyLinkTest, GoodExchangeFillsTheRecord) {
  Open();
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  // The returned pointer is the link's own record, not a fresh object. The next command works on
  // the same record, so a test that needs an earlier value copies it first.
  EXPECT_EQ(reply, &link.Record());
  EXPECT_EQ(reply->Status & kLinkFaults, 0u);
  EXPECT_EQ(reply->ErrorCode, "0000");
  EXPECT_EQ(reply->Command, 0x21);
  EXPECT_GE(reply->FieldCount, 1);
  ASSERT_EQ(reg.RequestCount(), 1u);
  sim::Request request = Requests()[0];
  EXPECT_EQ(request.cmd, 0x21);
  // 0x21 is also the command code here, but the two bytes are independent: the sequence byte moves
  // on with each new command, so a second one would carry 0x22.
  EXPECT_EQ(request.seq, 0x21);  // the first frame of a link has counter 1
  EXPECT_EQ(request.data, "000000;");
  EXPECT_TRUE(request.checksumOk);
  EXPECT_EQ(reply->SentFrame, request.frame);
  EXPECT_EQ(static_cast<uint8_t>(reply->ReceivedFrame.front()), qzlink::kSoh);
  EXPECT_EQ(static_cast<uint8_t>(reply->ReceivedFrame.back()), qzlink::kEtx);
  EXPECT_EQ(link.GetWaitCount(), 0);
  EXPECT_TRUE(link.LinkReady());
}

// Faults on the first command of a link, when nothing was ever received before.
struct FaultCase {
  const char* name;
  sim::Fault fault;
  // Resends allowed after the first attempt, so a fault that never ends gives retryCount + 1
  // frames: 4 retries make 5 attempts with 4 pauses between them.
  int retryCount;
  size_t attempts;     // frames the register saw
  int waits;           // 2-second pauses counted in WaitCount
  uint32_t faultBits;  // link-fault bits of the returned record
};

// GoogleTest finds this overload by argument type and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FirstCommandFault : public PtyLinkTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FirstCommandFault, ResendsWithTheSameSequenceByte) {
  const FaultCase& c = GetParam();
  Open();
  link.SetRetryCount(c.retryCount);
  reg.AddFault(c.fault);
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status & kLinkFaults, c.faultBits);
  EXPECT_EQ(link.GetWaitCount(), c.waits);
  // The pauses are added up by the fixture's clock, so four waits are checked as 8000 ms.
  EXPECT_EQ(clock.pausedMs(), 2000 * c.waits);
  std::vector<sim::Request> seen = Requests();
  ASSERT_EQ(seen.size(), c.attempts);
  // Whole frames are compared, not just the sequence byte, so a resend must match the first frame
  // in its data and checksum too.
  for (const sim::Request& request : seen) EXPECT_EQ(request.frame, seen[0].frame);

  // The next command takes the following sequence byte.
  reg.ClearFaults();
  // Faults with count -1 would hit this command as well, hence the clearing first. However many
  // resends came before, the counter has moved by one: after five frames with 0x21 this one
  // carries 0x22.
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  EXPECT_EQ(Requests().back().seq, seen[0].seq + 1);
}

// A count of -1 keeps the fault on for every request; a positive count uses it up after that many,
// and later requests get a normal reply.
sim::Fault MakeFault(sim::Fault::Kind kind, int count) {
  sim::Fault fault{};
  fault.kind = kind;
  fault.count = count;
  return fault;
}

sim::Fault SynFault(int syns, int delayMs) {
  sim::Fault fault{};
  fault.kind = sim::Fault::SynBefore;
  fault.synCount = syns;
  fault.pieceDelayMs = delayMs;
  return fault;
}

// The count is -1 so that each resend is cut too; otherwise the second attempt would succeed and
// the case could not end in a timeout.
sim::Fault CutFault(int cutAt) {
  sim::Fault fault{};
  fault.kind = sim::Fault::CutShort;
  fault.count = -1;
  fault.cutAt = cutAt;
  return fault;
}

// Only a missing, incomplete or NAK answer leads to a resend. A complete reply with a bad checksum
// is returned at once with its bit set, even with 4 retries left. A resend that succeeds leaves no
// bit of the earlier NAK, while NAKs to the very end leave both the NAK and the timeout bit.
INSTANTIATE_TEST_SUITE_P(
    Faults, FirstCommandFault,
    ::testing::Values(FaultCase{"Silence", MakeFault(sim::Fault::Silence, -1), 4, 5, 4, StatusTimeout},
                      FaultCase{"SilenceNoRetries", MakeFault(sim::Fault::Silence, -1), 0, 1, 0, StatusTimeout},
                      FaultCase{"CutShort", CutFault(12), 2, 3, 2, StatusTimeout},
                      FaultCase{"LoneNak", MakeFault(sim::Fault::Nak, 1), 4, 2, 1, 0},
                      FaultCase{"NakEveryTime", MakeFault(sim::Fault::Nak, -1), 2, 3, 2, StatusNak | StatusTimeout},
                      FaultCase{"BadChecksum", MakeFault(sim::Fault::BadChecksum, 1), 4, 1, 0, StatusBadChecksum},
                      // 30 SYN bytes 25 ms apart before the reply: one attempt.
                      FaultCase{"SynKeepsAlive", SynFault(30, 25), 4, 1, 0, 0}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// Short waits on a clock that stands still, so that only empty reads can end an attempt.
class StillClock : public testsupport::SettlingClock {
 public:
  StillClock() : SettlingClock(100) {}
  int64_t NowMs() const override { return 0; }
};

TEST_F(PtyLinkTest, SynBytesKeepAnAttemptAliveFarPastFiftyEmptyReads) {
  StillClock fast;
  // Declared after the clock it installs, so it is destroyed first and the clock outlives its use.
  platform::ScopedClock scoped(&fast);
  Open();
  // With no retries, a reply can only come from the first attempt, so success shows that this
  // attempt stayed alive.
  link.SetRetryCount(0);
  // A SYN byte, nine more and the reply, each let go after 40 more waits of the link:
  // 400 empty reads in all, never 50 in a row.
  sim::Fault syn = SynFault(10, 0);
  syn.holdLater = true;
  reg.AddFault(syn);
  int waits = 0;
  int released = 0;
  // Counts the link's waits and lets one held piece go at each multiple of 40, below the limit of
  // 50 empty reads. If nothing is held yet, released stays put and the next try comes 40 waits
  // later. After the tenth piece the counting stops.
  fast.beforeWait = [&] {
    if (released < 10 && ++waits % 40 == 0 && server->ReleaseHeld(1)) ++released;
  };
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  // The hook refers to waits and released, which are destroyed before the clock that stores it, so
  // it is removed while they still exist.
  fast.beforeWait = nullptr;
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(released, 10);
  EXPECT_EQ(reply->Status & kLinkFaults, 0u);
  EXPECT_EQ(reg.RequestCount(), 1u);
  EXPECT_EQ(link.GetWaitCount(), 0);
}

TEST_F(PtyLinkTest, SilenceAfterAGoodReplyMakesOneAttempt) {
  Open();
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  // A copy is needed because the next command reuses the record.
  const std::string previous = link.Record().ReceivedFrame;
  reg.AddFault(MakeFault(sim::Fault::Silence, -1));
  qzlink::TReply* reply = link.SendCommand(0x28, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  // A timeout leaves the bytes of the earlier reply in place, so ReceivedFrame alone cannot tell
  // whether the last command was answered; callers have to look at the timeout bit.
  EXPECT_EQ(reply->ReceivedFrame, previous);
  EXPECT_EQ(reg.RequestCount(), 2u);
  EXPECT_EQ(link.GetWaitCount(), 0);
  EXPECT_EQ(clock.pauses(), 0);
}

TEST_F(PtyLinkTest, SilenceOnTheVirtualComPortResendsEveryThreeSeconds) {
  Open();
  host.usbVcp = true;
  link.SetRetryCount(3);
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  reg.AddFault(MakeFault(sim::Fault::Silence, -1));
  qzlink::TReply* reply = link.SendCommand(0x28, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  // One request for the good command, then the silent one with its first attempt and 3 resends.
  // Unlike on an ordinary port, an earlier good reply does not stop the resends here, and the
  // 3-second pauses are not counted in the wait count.
  EXPECT_EQ(reg.RequestCount(), 1u + 4u);
  EXPECT_EQ(link.GetWaitCount(), 0);
  EXPECT_EQ(clock.pausedMs(), 3 * 3000);
}

TEST_F(PtyLinkTest, BytesArrivingAfterAnAttemptGaveUpArePurged) {
  Open();
  link.SetRetryCount(0);
  sim::Fault late{};
  late.kind = sim::Fault::Pieces;
  late.pieces = 2;
  late.holdLater = true;  // the second half comes only once the attempt has given up
  reg.AddFault(late);
  qzlink::TReply* first = link.SendCommand(0x21, "000000;");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Has(StatusTimeout));
  // Released before the second command starts, so the tail is already on its way when that command
  // purges. Left unpurged, it would be read as the start of the new reply.
  ASSERT_TRUE(server->ReleaseHeld());  // the rest of the old reply waits on the line

  qzlink::TReply* second = link.SendCommand(0x28, "000000;");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Status & kLinkFaults, 0u);
  // Byte 3 of a reply holds the command it answers, which ties this frame to the second request.
  EXPECT_EQ(static_cast<uint8_t>(second->ReceivedFrame[3]), 0x28);
}

TEST_F(PtyLinkTest, BytesAfterTheReplysEndArePurgedBeforeTheNextFrame) {
  Open();
  link.SetRetryCount(0);
  // The reply, then on the line with it a whole frame that no request asked for.
  sim::Reply good;
  good.data = "1;";
  sim::Reply stale;
  stale.code = "0107";
  stale.data = "stale;";
  sim::Fault raw{};
  raw.kind = sim::Fault::Raw;
  // The stray frame carries 0x22 and 0x28, exactly the sequence byte and command of the next
  // request. Matching those bytes could not reject it; only its error code and data give it away
  // if the purge is missing.
  raw.raw = sim::BuildReply(0x21, 0x21, good) + sim::BuildReply(0x22, 0x28, stale);
  reg.AddFault(raw);
  qzlink::TReply* first = link.SendCommand(0x21, "000000;");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Status & kLinkFaults, 0u);
  EXPECT_EQ(first->Data, "1;");

  qzlink::TReply* second = link.SendCommand(0x28, "000000;");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Status & kLinkFaults, 0u);
  EXPECT_EQ(second->ErrorCode, "0000");
  EXPECT_NE(second->Data, "stale;");
  EXPECT_EQ(reg.RequestCount(), 2u);
}

// Before every purge the output queue is looked at (and waited for), also when a reply
// frame has ended since the last write: a stray ETX may end a "reply" before the register
// has read the request.
TEST_F(PtyLinkTest, TheOutputQueueIsLookedAtBeforeEveryPurge) {
  Open();
  // Made after Open(), since it needs the handle of the opened port.
  PortCallRecorder calls(link.Serial().Handle());
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  ASSERT_NE(link.SendCommand(0x28, "000000;"), nullptr);
  EXPECT_EQ(link.SendLocalAccessFrame(), 0);
  EXPECT_EQ(Requests().size(), 3u);
  using enum PortCall;
  // Order matters as much as number: each Purge has to follow its own look at the queue. A command
  // gives one such pair, the local access frame two.
  EXPECT_EQ(calls.Take(), (std::vector<PortCall>{OutputQueue, Purge, OutputQueue, Purge,  // the two exchanges
                                                 OutputQueue, Purge, OutputQueue, Purge}));  // local access
}

TEST_F(PtyLinkTest, PortThatWentAwayEndsTheAttemptWithATimeout) {
  Open();
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  // Closing the far side makes the port fail during the next command. The link must report that as
  // an ordinary timeout, stay ready and still close normally.
  server.reset();  // the other side of the line is gone
  link.SetRetryCount(0);
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  EXPECT_TRUE(link.LinkReady());
  EXPECT_EQ(link.ClosePort(), 1);
}

TEST_F(PtyLinkTest, ResendLastCommandRepeatsOrAdvancesTheSequenceByte) {
  Open();
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  const uint8_t first = Requests()[0].seq;

  // Argument 0 sends the last command again under its old sequence byte, as a repeat; 1 sends the
  // same command under the next byte, as a new one.
  qzlink::TReply* again = link.ResendLastCommand(0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again, &link.Record());
  qzlink::TReply* next = link.ResendLastCommand(1);
  ASSERT_NE(next, nullptr);

  std::vector<sim::Request> seen = Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].seq, first);
  EXPECT_EQ(seen[1].data, seen[0].data);
  EXPECT_EQ(seen[2].seq, first + 1);
  EXPECT_EQ(seen[2].cmd, 0x21);
}

TEST_F(PtyLinkTest, ResendLastCommandSendsNothingWhileNotReady) {
  qzlink::Link fresh(&host);  // never opened: not ready
  EXPECT_EQ(fresh.ResendLastCommand(0), nullptr);
  EXPECT_EQ(fresh.ResendLastCommand(1), nullptr);
  EXPECT_EQ(fresh.Exchange(0x21, "000000;"), -1);
  // The refusal comes before a sequence number is taken, so a later first command would still
  // start at 1.
  EXPECT_EQ(fresh.SeqCounter(), 0);
  EXPECT_EQ(reg.RequestCount(), 0u);
}

// A pause that lasts until the register has taken the frame: a pseudo-terminal drops what
// its other side has not read yet when the writer purges.
class RegisterPaceClock : public testsupport::SettlingClock {
 public:
  explicit RegisterPaceClock(const sim::Register& reg) : SettlingClock(10), reg_(reg) {}
  // The base class records the pause, then this blocks in real time, for at most 5 seconds, until
  // the register has seen one request. Once it has, later pauses return without waiting.
  void Sleep(int ms) override {
    SettlingClock::Sleep(ms);
    reg_.WaitForRequests(1, 5000);
  }

 private:
  // Held by reference, so the register must outlive the clock.
  const sim::Register& reg_;
};

TEST_F(PtyLinkTest, LocalAccessFrameIsWrittenAndItsReplyDiscarded) {
  RegisterPaceClock pace(reg);
  platform::ScopedClock paced(&pace);
  Open();
  host.password = "123456";
  EXPECT_EQ(link.SendLocalAccessFrame(), 0);
  ASSERT_EQ(reg.RequestCount(), 1u);
  sim::Request local = Requests()[0];
  EXPECT_EQ(local.cmd, 0x88);
  EXPECT_EQ(local.data, "123456;20;0;");
  // The local access frame takes a sequence number like any command, so the next command carries
  // the one after it.
  EXPECT_EQ(link.SeqCounter(), 1);
  EXPECT_TRUE(link.LinkReady());
  EXPECT_EQ(pace.pausedMs(), 200);

  // The next command reads its own reply, not the one to 88h.
  qzlink::TReply* reply = link.SendCommand(0x21, "123456;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status & kLinkFaults, 0u);
  EXPECT_EQ(static_cast<uint8_t>(reply->ReceivedFrame[3]), 0x21);
  EXPECT_EQ(static_cast<uint8_t>(reply->ReceivedFrame[2]), Requests().back().seq);
}

TEST_F(PtyLinkTest, LocalAccessFrameSendsNothingWhileUsbIsUp) {
  Open();
  host.lamp = qzlink::LampColor::Lime;
  link.SetLogFile("quorza.log");
  EXPECT_EQ(link.SendLocalAccessFrame(), 1);
  EXPECT_EQ(link.SeqCounter(), 0);
  EXPECT_EQ(link.LastCommand(), 0);
  EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));
  // A stray frame would need time to arrive, so the register is watched for 100 ms rather than its
  // count being read once.
  EXPECT_FALSE(reg.WaitForRequests(1, 100));
}

TEST_F(PtyLinkTest, PortHeldByAnotherProcessIsRefused) {
  const std::string path = server->SlavePath();
  // Two pipes keep the processes in step: the child reports on ready once it has tried to take the
  // port, and the parent uses release to tell it to let go.
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another program holding the port as this program holds it.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    // The byte is 1 only if the open, the lock and the exclusive mode all succeeded, so the parent
    // never tests against a port that was not really held.
    char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && ioctl(fd, TIOCEXCL) == 0) ? 1 : 0;
    (void)!::write(ready[1], &ok, 1);
    char go;
    (void)!::read(release[0], &go, 1);
    // _exit skips destructors and exit handlers, which would otherwise run a second time on the
    // child's copy of the test program.
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(::read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, 1);

  link.SetLogFile("quorza.log");
  EXPECT_EQ(link.OpenPort(path, 115200), -1);
  EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));

  char go = 1;
  ASSERT_EQ(::write(release[1], &go, 1), 1);
  int status = 0;
  // The child's descriptor closes when it exits and the lock goes with it, so the reopening below
  // must wait for that exit.
  waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  EXPECT_GE(link.OpenPort(path, 115200), 0);  // free again once the holder is gone
}

TEST_F(PtyLinkTest, PortNamesOtherThanTerminalsUnderDevAreRefused) {
  struct Case {
    std::string name;
  };
  // Covers an empty name, paths outside /dev, climbing out with "..", a device that is no terminal
  // in short and full form, and a terminal that does not exist.
  const std::vector<Case> cases = {{""}, {"/etc/passwd"}, {"../etc/passwd"}, {"null"}, {"/dev/null"},
                                   {"/dev/../etc/passwd"}, {"ttyDoesNotExist9"}, {workDir.File("")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(link.OpenPort(c.name, 9600), -1);
  }
}

TEST_F(PtyLinkTest, OpensAtEveryRateTheWindowsOffer) {
  // The register-parameters window and the script runner reopen the port at any of these.
  const int rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
  for (int baud : rates) {
    SCOPED_TRACE(baud);
    ASSERT_GE(link.OpenPort(server->SlavePath(), baud), 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(link.Serial().Handle(), &tio), 0);
    EXPECT_EQ(cfgetospeed(&tio), platform::SpeedOfBaud(baud));
    // B0 means hang up, not a rate. Without this check, a table that gave B0 for a rate would
    // agree with a port set to B0 and pass the comparison above.
    EXPECT_NE(cfgetospeed(&tio), static_cast<speed_t>(B0));
    link.ClosePort();
  }
}

TEST_F(PtyLinkTest, ClosePortTwice) {
  link.SetLogFile("quorza.log");
  Open();
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_EQ(link.ClosePort(), 0);
  EXPECT_EQ(link.GetWaitCount(), 0);
  std::string log = ReadFile(workDir.File("quorza.log"));
  size_t ends = 0;
  for (size_t at = log.find(W("Конец Сеанса")); at != std::string::npos; at = log.find(W("Конец Сеанса"), at + 1)) ++ends;
  // The second close returns 0 because nothing was open, yet it still writes its closing line to
  // the log.
  EXPECT_EQ(ends, 2u);
  EXPECT_EQ(log.find(W("Начало сеанса")), 1u);
}

TEST_F(PtyLinkTest, ReopeningResetsTheWaitCount) {
  Open();
  // Two silent attempts use up the fault and the third is answered, so exactly two waits are
  // counted before the port is closed.
  reg.AddFault(MakeFault(sim::Fault::Silence, 2));
  link.SetRetryCount(2);
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  EXPECT_EQ(link.GetWaitCount(), 2);
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_EQ(link.GetWaitCount(), 0);
  Open();
  EXPECT_EQ(link.GetWaitCount(), 0);
}

struct UsageCase {
  const char* name;
  int kind;
  bool connected;
};

void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

class NoLink : public PtyLinkTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(NoLink, ShowsTheMessageSendsNothingAndTheLinkGoesOn) {
  Open();
  // Changed after Open(), so the port itself is open and the refusal comes from the settings
  // alone.
  host.kind = GetParam().kind;
  host.connected = GetParam().connected;
  EXPECT_EQ(link.SendCommand(0x21, "000000;"), nullptr);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], QString::fromUtf8("Ошибка выбора устройства подключения!"));
  EXPECT_FALSE(link.LinkAbort());
  EXPECT_EQ(link.SeqCounter(), 0);
  EXPECT_EQ(clock.pauses(), 0);
  EXPECT_FALSE(reg.WaitForRequests(1, 50));

  // Kind 1 with connected set is the working serial setup. The refused command took no sequence
  // number, so this one still goes out as the first, with 0x21.
  host.kind = 1;
  host.connected = true;
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status & kLinkFaults, 0u);
  EXPECT_EQ(Requests().at(0).seq, 0x21);
}

INSTANTIATE_TEST_SUITE_P(Settings, NoLink,
                         ::testing::Values(UsageCase{"KindFour", 4, true}, UsageCase{"KindZero", 0, true},
                                           UsageCase{"SerialNotConnected", 1, false}),
                         [](const ::testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

TEST_F(PtyLinkTest, DataTextLongerThanAFrameCarriesIsRefusedBeforeSending) {
  Open();
  // 7 + 211 + 1 = 219 bytes is the longest data accepted; the frame adds 10 bytes around it, which
  // gives the 229 checked below.
  const std::string longest = "000000;" + std::string(211, 'A') + ";";  // 219 bytes
  ASSERT_EQ(longest.size(), 219u);
  ASSERT_NE(link.SendCommand(0x61, longest), nullptr);
  EXPECT_EQ(link.LastRefusal(), qzlink::Refusal::None);
  ASSERT_EQ(reg.RequestCount(), 1u);
  EXPECT_EQ(Requests()[0].frame.size(), 229u);

  const uint8_t seq = link.SeqCounter();
  EXPECT_EQ(link.SendCommand(0x61, longest + "B"), nullptr);
  EXPECT_EQ(link.LastRefusal(), qzlink::Refusal::DataTooLong);
  EXPECT_FALSE(qzlink::RefusalText(qzlink::Refusal::DataTooLong).empty());
  EXPECT_EQ(link.SeqCounter(), seq);

  // 214 digits and the 6 bytes of ";20;0;" make 220, so the limit also holds for text the link
  // puts together itself.
  host.password = std::string(214, '1');  // with ";20;0;" one byte too many
  EXPECT_EQ(link.SendLocalAccessFrame(), -1);
  EXPECT_EQ(link.LastRefusal(), qzlink::Refusal::DataTooLong);
  EXPECT_EQ(link.SeqCounter(), seq);
  // One request was already counted, so waiting for a second shows that neither refused text was
  // sent.
  EXPECT_FALSE(reg.WaitForRequests(2, 50));
}

// A transport that ends every attempt before the reading loop.
class EndingTransport : public qzlink::Transport {
 public:
  explicit EndingTransport(qzlink::TransferOutcome outcome) : outcome_(outcome) {}
  // Ignores the frame and counts the call, so a test can tell how many attempts reached the
  // transport.
  qzlink::TransferOutcome Transfer(std::string_view) override {
    ++transfers;
    return outcome_;
  }
  bool FetchByte(uint8_t*) override { return false; }
  int transfers = 0;

 private:
  qzlink::TransferOutcome outcome_;
};

struct EndingCase {
  const char* name;
  int kind;
  qzlink::TransferOutcome outcome;
  int exchangeResult;
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class AttemptWithoutReply : public PtyLinkTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(AttemptWithoutReply, NeverReadsAsThePreviousGoodReply) {
  const EndingCase& c = GetParam();
  Open();
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  ASSERT_FALSE(link.Record().Has(StatusTimeout));

  EndingTransport transport(c.outcome);
  // Both slots get the same object; host.kind decides which is used, 2 for USB and 3 for the
  // relay.
  link.SetUsbTransport(&transport);
  link.SetRelayTransport(&transport);
  host.kind = c.kind;
  // A link that is not ready also makes Exchange return -1. Setting it ready keeps the failed case
  // from passing without any transfer.
  link.SetReady(true);
  EXPECT_EQ(link.Exchange(0x28, "000000;"), c.exchangeResult);
  // The record still holds the bytes of the good reply, so the timeout bit is what marks them as
  // no answer to command 0x28.
  EXPECT_TRUE(link.Record().Has(StatusTimeout));
  EXPECT_EQ(link.Record().Command, 0x28);
  EXPECT_FALSE(link.LinkReady());

  qzlink::TReply* reply = link.SendCommand(0x28, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  // One transfer from Exchange and one from SendCommand.
  EXPECT_EQ(transport.transfers, 2);  // the old complete bytes stop the resends
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AttemptWithoutReply,
    ::testing::Values(EndingCase{"UsbFailed", 2, qzlink::TransferOutcome::Failed, -1},
                      EndingCase{"RelayReopened", 3, qzlink::TransferOutcome::Reopened, 0}),
    [](const ::testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(PtyLinkTest, ProgramWideFunctionsActOnTheCurrentLink) {
  // Makes the fixture's link the one behind the free functions, so their effects can be checked on
  // the object itself.
  qzlink::ScopedLink current(&link);
  ASSERT_GE(qzlink::OpenPort(server->SlavePath(), 115200), 0);
  EXPECT_EQ(qzlink::SetRetryCount(0), 0);
  EXPECT_NE(qzlink::SendCommand(0x21, "000000;"), nullptr);
  EXPECT_EQ(reg.RequestCount(), 1u);
  EXPECT_EQ(link.RetryCount(), 0);
  EXPECT_EQ(&qzlink::TheLink(), &link);
  EXPECT_EQ(qzlink::ClosePort(), 1);
}

}  // namespace
}  // namespace exchange_test

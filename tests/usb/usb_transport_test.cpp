#include "link/usb_transport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "sim/simulator.h"
#include "usb_bridge.h"

namespace {

using qzlink::TransferOutcome;
using qzlink::UsbTransport;
using usbtest::UsbBridge;

constexpr uint8_t kCmd = 0x45;
// Shared by Request and Expected, so the expected reply carries the sequence number of the
// request.
constexpr uint8_t kSeq = 0x2A;

class UsbTransportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge.ok()) << usbtest::StubPath();
    // Looks up reply at the time of the request, and Expected() does so when called; change reply
    // before Transfer and both agree.
    reg.On(kCmd, [this](sim::Register&, const sim::Request&) { return reply; });
  }

  std::string Request() const { return sim::BuildRequest(kSeq, kCmd, "0000;1;"); }
  std::string Expected() const { return sim::BuildReply(kSeq, kCmd, reply); }

  // Every byte the reply reader would get, in order.
  static std::string Drain(UsbTransport& t) {
    // Empties the transport as it goes, so a second call after the same transfer returns an empty
    // string.
    std::string out;
    uint8_t b = 0;
    while (t.FetchByte(&b)) out.push_back(static_cast<char>(b));
    return out;
  }

  sim::Reply reply{"0000", "12;OK;", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
  sim::Register reg;
  // Declared after the register it refers to and before usb, which is destroyed first and so
  // closes its handles while the bridge still has the library open.
  UsbBridge bridge{reg};
  platform::ScaledClock clock{1000};
  platform::ScopedClock scoped{&clock};
  int readyCalls = 0;
  UsbTransport usb{[this] { ++readyCalls; }, usbtest::StubPath()};
};

// --- finding and claiming ------------------------------------------------------------

struct ConnectCase {
  const char* name;
  int registers;
  bool kernelDriver;
  int openFails;  // 1-based position of the register that cannot be opened
  int result;
  // Counts attempts, including a claim that was refused.
  int claims;
  int detaches;
  // 1-based like openFails; 0 means none was opened.
  int openedRegister;
  int openHandles;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

class UsbConnectTest : public UsbTransportTest,
                       public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(UsbConnectTest, FindsOpensAndClaimsTheFirstRegister) {
  const ConnectCase& c = GetParam();
  // The bus has to be arranged before ConnectUsb, which does the scan.
  bridge.api().set_registers(c.registers);
  bridge.api().set_kernel_driver(c.kernelDriver ? 1 : 0);
  bridge.api().set_open_fails(c.openFails);

  EXPECT_EQ(usb.ConnectUsb(), c.result);

  const qzusb_counts n = bridge.Counts();
  // The result is 1 or 0, so it doubles as the number of ready callbacks expected.
  EXPECT_EQ(readyCalls, c.result);
  EXPECT_EQ(usb.Claimed(), c.result == 1);
  EXPECT_EQ(usb.UsbDevice() != nullptr, c.result == 1);
  // Holds for failed connections too: finding no register is not the same as having no library.
  EXPECT_TRUE(usb.LibraryLoaded());
  EXPECT_EQ(n.claims, c.claims);
  EXPECT_EQ(n.detaches, c.detaches);
  EXPECT_EQ(n.opened_register, c.openedRegister);
  EXPECT_EQ(n.open_handles, c.openHandles);
  // Lower bounds, as the test leaves open how often the library is initialised and the bus
  // scanned.
  EXPECT_GE(n.inits, 1);
  EXPECT_GE(n.find_devices, 1);
}

// With a kernel driver present the first claim is refused, the driver is detached and the second
// claim succeeds: 2 claims, 1 detach. When the first of two registers will not open, the
// connection fails with no handle left, although the second could be opened.
INSTANTIATE_TEST_SUITE_P(
    Bus, UsbConnectTest,
    ::testing::Values(
        ConnectCase{"OneRegister", 1, false, 0, 1, 1, 0, 1, 1},
        ConnectCase{"KernelDriverDetachedThenClaimed", 1, true, 0, 1, 2, 1, 1, 1},
        ConnectCase{"NoRegister", 0, false, 0, 0, 0, 0, 0, 0},
        ConnectCase{"TwoRegistersFirstUsed", 2, false, 0, 1, 1, 0, 1, 1},
        ConnectCase{"FirstOfTwoWillNotOpenSecondNotTried", 2, false, 1, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbTransportTest, EveryNewSearchClosesTheOldHandleAndDestructionTheLast) {
  {
    // Has no ready callback, and connecting must still work.
    UsbTransport other{nullptr, usbtest::StubPath()};
    ASSERT_EQ(other.ConnectUsb(), 1);
    ASSERT_EQ(other.ConnectUsb(), 1);
    ASSERT_NE(other.FindUsbDevice(), nullptr);
    // Two connects and one direct search open three handles; one is left because a new search
    // closes the handle before it.
    EXPECT_EQ(bridge.Counts().opens, 3);
    EXPECT_EQ(bridge.Counts().open_handles, 1);
  }
  EXPECT_EQ(bridge.Counts().open_handles, 0);
}

TEST_F(UsbTransportTest, MissingLibraryFailsConnectAndEveryWrite) {
  UsbTransport missing{[this] { ++readyCalls; }, "/nonexistent/libusb-0.1.so.4"};
  EXPECT_EQ(missing.ConnectUsb(), 0);
  EXPECT_FALSE(missing.LibraryLoaded());
  EXPECT_EQ(readyCalls, 0);

  // The transfer looks for the library again through all its write attempts before it gives up.
  EXPECT_EQ(missing.Transfer(Request()), TransferOutcome::Failed);
  // Eleven write failures, each with its 2 s and 1 s pauses.
  EXPECT_EQ(clock.pausedMs(), 11 * (2000 + 1000));
  EXPECT_EQ(reg.RequestCount(), 0u);
}

// --- one attempt that gets its reply -----------------------------------------------

struct ReplyCase {
  const char* name;
  std::optional<sim::Fault> fault;
  std::string data;
  int synBefore;  // SYN bytes stored ahead of the reply
  // One bulk read fetches one piece, so this follows from how the register splits its answer.
  int reads;
};

void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.name; }

class UsbReplyTest : public UsbTransportTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(UsbReplyTest, DeliversTheReplyBytesInOrder) {
  const ReplyCase& c = GetParam();
  reply.data = c.data;
  // Has to be in place before Transfer, as the register applies it while answering the request.
  if (c.fault) reg.AddFault(*c.fault);
  ASSERT_EQ(usb.ConnectUsb(), 1);

  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);

  // SYN bytes are passed on to the reader in front of the reply, not filtered out here.
  const std::string expected = std::string(c.synBefore, '\x16') + Expected();
  EXPECT_EQ(Drain(usb), expected);
  uint8_t b = 0;
  EXPECT_FALSE(usb.FetchByte(&b)) << "bytes are delivered once";
  // Received() keeps the whole attempt even after FetchByte has handed the bytes out.
  EXPECT_EQ(usb.Received(), expected);

  const qzusb_counts n = bridge.Counts();
  EXPECT_EQ(n.writes, 1);
  EXPECT_EQ(n.reads, c.reads);
  EXPECT_EQ(n.last_read_size, UsbTransport::kReadSize);
  // The library gets the time-outs as scaled by the clock, not the raw constants.
  EXPECT_EQ(n.last_read_timeout, clock.TimeoutMs(UsbTransport::kUsbReadTimeout));
  EXPECT_EQ(n.last_write_timeout, clock.TimeoutMs(UsbTransport::kWriteTimeoutMs));
  // An attempt that gets its reply at once must not pause at all.
  EXPECT_EQ(clock.pausedMs(), 0);
  ASSERT_EQ(reg.RequestCount(), 1u);
  EXPECT_EQ(reg.Requests()[0].frame, Request());
}

// Splits the reply into n pieces with no delay between them, so no read runs into its time-out.
sim::Fault Pieces(int n) {
  sim::Fault f;
  f.kind = sim::Fault::Pieces;
  f.pieces = n;
  f.pieceDelayMs = 0;
  return f;
}

// Puts n SYN bytes ahead of the reply, each a piece of its own; n = 3 therefore takes 3 + 1 = 4
// reads.
sim::Fault SynFirst(int n) {
  sim::Fault f;
  f.kind = sim::Fault::SynBefore;
  f.synCount = n;
  f.pieceDelayMs = 0;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UsbReplyTest,
    ::testing::Values(
        ReplyCase{"OnePacket", std::nullopt, "12;OK;", 0, 1},
        ReplyCase{"SeveralPackets", Pieces(4), "12;OK;", 0, 4},
        ReplyCase{"ZeroByteInsideTheData", std::nullopt, std::string("A\0B;", 4), 0, 1},
        ReplyCase{"SynBytesWhileWorking", SynFirst(3), "12;OK;", 3, 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbTransportTest, TransferWithoutConnectFindsTheRegisterFirst) {
  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);
  EXPECT_EQ(Drain(usb), Expected());
  EXPECT_EQ(bridge.Counts().opens, 1);
  // The ready callback belongs to ConnectUsb; a search made by Transfer does not call it.
  EXPECT_EQ(readyCalls, 0);
}

TEST_F(UsbTransportTest, ReplyCutShortIsReadAgainAfterTheFrameIsWrittenAgain) {
  sim::Fault cut;
  cut.kind = sim::Fault::CutShort;
  // The first answer stops after 10 bytes and nothing follows, so the transport sees the start of
  // a reply and then silence.
  cut.cutAt = 10;
  reg.AddFault(cut);
  ASSERT_EQ(usb.ConnectUsb(), 1);

  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);

  // Equal to one whole reply, so the 10 bytes of the first answer must have been thrown away
  // before the second write.
  EXPECT_EQ(Drain(usb), Expected());
  EXPECT_EQ(reg.RequestCount(), 2u);
  const qzusb_counts n = bridge.Counts();
  EXPECT_EQ(n.writes, 2);
  EXPECT_EQ(n.resets, 1);
  // The cut piece, then two time-outs (the read and its repeat), then the whole reply.
  EXPECT_EQ(n.reads, 4);
  // One read failure costs a single 1 s pause; the 2 s pause belongs to write failures.
  EXPECT_EQ(clock.pausedMs(), 1000);
}

// --- silence: read failures ------------------------------------------------------------

struct SilenceCase {
  const char* name;
  int silentFor;  // requests the register ignores; -1 for all
  TransferOutcome outcome;
  // Frames written in all, counting the first one and the one that is finally answered.
  int writes;
};

void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }

class UsbSilenceTest : public UsbTransportTest,
                       public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(UsbSilenceTest, EachReadFailureResetsClosesPausesAndSearchesAgain) {
  const SilenceCase& c = GetParam();
  sim::Fault silence;
  silence.kind = sim::Fault::Silence;
  silence.count = c.silentFor;
  reg.AddFault(silence);
  ASSERT_EQ(usb.ConnectUsb(), 1);
  // Taken after connecting, so the handle opened there stays out of the differences below.
  const qzusb_counts before = bridge.Counts();

  EXPECT_EQ(usb.Transfer(Request()), c.outcome);

  // Each unanswered write is one failure: 4 writes ending in a reply make 3 failures, 11 writes
  // ending in Failed make 11.
  const int failures = c.writes - (c.outcome == TransferOutcome::ReadReply ? 1 : 0);
  const qzusb_counts n = bridge.Counts();
  EXPECT_EQ(n.writes, c.writes);
  EXPECT_EQ(n.resets, failures);
  // Two reads per failure (the read and its repeat after a new search).
  EXPECT_EQ(bridge.TimedOutReads(), 2 * failures);
  // Per failure: a search after the first read and one after the pause.
  EXPECT_EQ(n.opens - before.opens, 2 * failures);
  // As many closes as opens, which leaves just the one handle that was open before the transfer.
  EXPECT_EQ(n.closes - before.closes, 2 * failures);
  EXPECT_EQ(clock.pauses(), failures);
  EXPECT_EQ(clock.pausedMs(), 1000 * failures);
  EXPECT_EQ(n.open_handles, 1);
  EXPECT_EQ(reg.RequestCount(), static_cast<size_t>(c.writes));
  if (c.outcome == TransferOutcome::ReadReply) {
    EXPECT_EQ(Drain(usb), Expected());
  }
}

// Marks both sides of the limit: after ten failures the eleventh write can still succeed, while
// the eleventh failure ends the attempt. A register silent for good gives the same numbers as one
// silent for eleven requests.
INSTANTIATE_TEST_SUITE_P(
    Silence, UsbSilenceTest,
    ::testing::Values(SilenceCase{"AnswersAfterThreeFailures", 3, TransferOutcome::ReadReply, 4},
                      SilenceCase{"AnswersAfterTenFailures", 10, TransferOutcome::ReadReply, 11},
                      SilenceCase{"ElevenFailuresEndTheAttempt", 11, TransferOutcome::Failed, 11},
                      SilenceCase{"SilentRegister", -1, TransferOutcome::Failed, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// --- unplugged during an attempt ---------------------------------------------------

struct UnplugCase {
  const char* name;
  int replugAtFind;  // usb_find_devices call that sees the register again; 0 never
  TransferOutcome outcome;
  int pausedMs;
};

void PrintTo(const UnplugCase& c, std::ostream* os) { *os << c.name; }

class UsbUnplugTest : public UsbTransportTest, public ::testing::WithParamInterface<UnplugCase> {};

TEST_P(UsbUnplugTest, FailuresSearchUntilTheRegisterIsBack) {
  const UnplugCase& c = GetParam();
  ASSERT_EQ(usb.ConnectUsb(), 1);  // search 1
  bridge.onRead = [this](int read) {
    // Read 0 is the first one. The hook runs before the read is served, and unplugging also drops
    // the waiting answer, so this read fails at once with -ENODEV instead of timing out.
    if (read == 0) bridge.SetPlugged(false);
  };
  bridge.onFind = [this, &c](int find) {
    // The connection was search 1, so a replugAtFind of 0 never matches and the register stays
    // away.
    if (find == c.replugAtFind) bridge.SetPlugged(true);
  };

  EXPECT_EQ(usb.Transfer(Request()), c.outcome);

  // The failed read costs 1000 ms and each failed write 3000 ms, so the register that never
  // returns gives 1000 + 11 * 3000 = 34000.
  EXPECT_EQ(clock.pausedMs(), c.pausedMs);
  if (c.outcome == TransferOutcome::ReadReply) {
    EXPECT_EQ(Drain(usb), Expected());
    EXPECT_EQ(reg.RequestCount(), 2u);  // before the unplug and after the replug
    EXPECT_EQ(bridge.Counts().open_handles, 1);
  } else {
    // Writes made after the unplug fail in the library and never reach the register.
    EXPECT_EQ(reg.RequestCount(), 1u);
    EXPECT_EQ(bridge.Counts().open_handles, 0);
  }
}

// Searches: 2 after the failed read, 3 after the read failure's pause, 4 at the next
// write; every write failure adds two (6 at the write after the first).
INSTANTIATE_TEST_SUITE_P(
    Unplug, UsbUnplugTest,
    ::testing::Values(
        UnplugCase{"BackBeforeTheNextWrite", 4, TransferOutcome::ReadReply, 1000},
        UnplugCase{"BackAfterOneWriteFailure", 6, TransferOutcome::ReadReply, 1000 + 3000},
        UnplugCase{"NeverBack", 0, TransferOutcome::Failed, 1000 + 11 * 3000}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what a write reports ------------------------------------------------------------

struct WriteCase {
  const char* name;
  // Used up one per write; once it is empty, writes deliver the frame and report its full size.
  std::vector<UsbBridge::WriteResult> script;
  int writes;
  int searches;  // after the connection
  int pausedMs;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class UsbWriteTest : public UsbTransportTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(UsbWriteTest, ZeroOnTheSecondTryCountsAsSent) {
  const WriteCase& c = GetParam();
  ASSERT_EQ(usb.ConnectUsb(), 1);
  // Leaves out the search done by ConnectUsb, so searches counts those of the transfer alone.
  const qzusb_counts before = bridge.Counts();
  bridge.ScriptWrites(c.script);

  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);

  EXPECT_EQ(Drain(usb), Expected());
  const qzusb_counts n = bridge.Counts();
  EXPECT_EQ(n.writes, c.writes);
  EXPECT_EQ(n.opens - before.opens, c.searches);
  EXPECT_EQ(clock.pausedMs(), c.pausedMs);
}

// A positive result counts as sent, even 5 for a longer frame. Zero or a negative one leads to a
// new search and a second try. In ZeroThenNegative the second try fails too, which adds the
// pauses, another search and a third write: 3 writes, 2 searches, 3000 ms. TwoFailures goes
// through that round twice, 4 writes and 4 searches, and its fifth write gets through.
INSTANTIATE_TEST_SUITE_P(
    Writes, UsbWriteTest,
    ::testing::Values(
        WriteCase{"ShortWriteIsSent", {{5, true}}, 1, 0, 0},
        WriteCase{"ZeroThenZero", {{0, false}, {0, true}}, 2, 1, 0},
        WriteCase{"NegativeThenZero", {{-EIO, false}, {0, true}}, 2, 1, 0},
        // A failure: 2 s, reset, close, 1 s, a new search, and the frame once more.
        WriteCase{"ZeroThenNegative", {{0, false}, {-EIO, false}}, 3, 2, 3000},
        WriteCase{"TwoFailures", {{-EIO, false}, {-EIO, false}, {0, false}, {-EPIPE, false}},
                  5, 4, 6000}),
    [](const auto& info) { return std::string(info.param.name); });

// --- a SYN stream longer than the receive buffer ------------------------------------

TEST_F(UsbTransportTest, SynStreamPastTheBufferIsDroppedNotWrittenPast) {
  // 1000 more SYN bytes than the buffer is long, so it is full well before the reply comes.
  const int syn = UsbTransport::kRxBufferSize + 1000;
  reg.AddFault(SynFirst(syn));
  ASSERT_EQ(usb.ConnectUsb(), 1);

  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);

  // The buffer keeps one byte less than its size.
  const int kept = UsbTransport::kRxBufferSize - 1;
  const std::string got = Drain(usb);
  EXPECT_EQ(got, std::string(kept, '\x16'));
  // Dropped are the SYN bytes that did not fit, size + 1000 - (size - 1) = 1001, and the entire
  // reply behind them.
  EXPECT_EQ(usb.Dropped(), syn - kept + static_cast<int64_t>(Expected().size()));
  // The reads went on to the reply's end, so nothing is left for the next attempt.
  EXPECT_EQ(bridge.Counts().reads, syn + 1);
  // A full buffer is not treated as a read failure, so there is no reset and no second write.
  EXPECT_EQ(bridge.Counts().resets, 0);
}

// A clock that moves one step with every bulk read.
class ReadPacedClock : public platform::ScaledClock {
 public:
  ReadPacedClock() : ScaledClock(1000) {}
  // Stands still until the test moves it, so the real speed of the machine has no influence.
  int64_t NowMs() const override { return now; }
  int64_t now = 0;
};

TEST_F(UsbTransportTest, SynStreamIsHandedOverAtTheAttemptCeiling) {
  ReadPacedClock paced;
  // Takes the place of the fixture's clock until the end of this test.
  platform::ScopedClock scopedPaced(&paced);
  // One millisecond per read makes the time limit a number of reads, which the test can count.
  bridge.onRead = [&paced](int) { ++paced.now; };
  reg.AddFault(SynFirst(1000));  // far more reads than the ceiling allows
  ASSERT_EQ(usb.ConnectUsb(), 1);

  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);
  const int ceiling = paced.TimeoutMs(qzlink::kAttemptTimeLimitMs);
  // One read of leeway either way, so the test does not depend on whether the limit is checked
  // before or after a read.
  EXPECT_LE(bridge.Counts().reads, ceiling + 1);
  EXPECT_GE(bridge.Counts().reads, ceiling - 1);
  // Each read brought one SYN byte, so the drained length equals the number of reads, and no reply
  // byte has arrived yet.
  EXPECT_EQ(Drain(usb), std::string(static_cast<size_t>(bridge.Counts().reads), '\x16'));
  EXPECT_EQ(bridge.Counts().resets, 0);
}

TEST_F(UsbTransportTest, NextAttemptHoldsNothingOfALongerReplyBefore) {
  // 100 SYN bytes more than one read can hold, so the first attempt stores more than a single
  // read's worth.
  reg.AddFault(SynFirst(UsbTransport::kReadSize + 100));
  ASSERT_EQ(usb.ConnectUsb(), 1);
  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);
  ASSERT_GT(Drain(usb).size(), static_cast<size_t>(UsbTransport::kReadSize));
  // Clears the first attempt's bytes before the transport is used for another one.
  usb.ResetRead();

  // Shorter than the first reply, so leftovers of the longer one would show up as extra bytes.
  reply.data = "1;";
  ASSERT_EQ(usb.Transfer(Request()), TransferOutcome::ReadReply);
  EXPECT_EQ(Drain(usb), Expected());
}

}  // namespace

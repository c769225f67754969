// The link against streams no register should send: endless bytes, endless SYN, NAK to
// everything, no link at all. Through a scripted transport on a clock that moves only
// with the bytes, and each kind once through a pseudo-terminal against the simulator.
#include "fixture.h"

#include <chrono>

#include "link/error_text.h"
#include "link/frame.h"
#include "platform/format.h"
#include "scripted_transport.h"

namespace exchange_test {
namespace {

using qzlink::StatusBadChecksum;
using qzlink::StatusNak;
using qzlink::StatusTimeout;

std::string GoodReply(uint8_t cmd = 0x21, std::string data = "12;") {
  sim::Reply reply;
  reply.data = std::move(data);
  return sim::BuildReply(0x21, cmd, reply);
}

std::string TimeoutText() {
  qzlink::TReply timedOut;
  timedOut.Status = StatusTimeout;
  std::string text;
  qzlink::ErrorText(text, timedOut);
  return text;
}

class ScriptedLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.kind = 2;
    link.SetUsbTransport(&transport);
    link.SetReady(true);
  }
  // A first command answered in full, so that a later one has an old reply to fall back on.
  void GoodFirstCommand() {
    transport.Play({Script{GoodReply()}});
    qzlink::TReply* reply = link.SendCommand(0x21, "123456;");
    ASSERT_NE(reply, nullptr);
    ASSERT_EQ(reply->Status, 0u);
    transport.attempts.clear();
  }
  std::string Log() const { return ReadFile(workDir.File("quorza.log")); }

  ManualClock clock;
  platform::ScopedClock scopedClock{&clock};
  TempWorkDir workDir;
  FakeHost host;
  ScriptedTransport transport{clock};
  qzlink::Link link{&host};
};

struct HostileCase {
  const char* name;
  Script script;       // what every attempt of the command receives
  uint32_t faults;     // link-fault bits the record must carry
  size_t attempts;     // with one resend allowed
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileStream : public ScriptedLinkTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileStream, EndsAsATimeOutWithinTheAttemptBounds) {
  const HostileCase& c = GetParam();
  GoodFirstCommand();
  link.SetRetryCount(1);
  transport.Play({c.script});
  qzlink::TReply* reply = link.SendCommand(0x28, "123456;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status & c.faults, c.faults) << std::hex << reply->Status;
  std::string message;
  EXPECT_FALSE(qzlink::ErrorText(message, *reply));
  EXPECT_EQ(message, TimeoutText());
  ASSERT_EQ(transport.attempts.size(), c.attempts);
  for (const AttemptLog& attempt : transport.attempts) {
    EXPECT_LE(attempt.endMs - attempt.startMs, qzlink::kAttemptTimeLimitMs + c.script.msPerByte);
    if (c.script.bytes.find('\x16') == std::string::npos && c.script.fill != '\x16') {
      EXPECT_LE(attempt.fetched, static_cast<uint64_t>(qzlink::kAttemptByteLimit));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, HostileStream,
    ::testing::Values(
        // The result-code state never meets its ';'; the sum must not overflow.
        HostileCase{"FrameStartThen10MBOfFF", Script{"\x01", '\xFF', 10u << 20}, StatusTimeout, 2},
        HostileCase{"EndlessBytesWithoutEtx", Script{"", 'x', 0, true}, StatusTimeout, 2},
        // SYN keeps the attempt waiting up to the ceiling; nothing stored, so the old
        // complete reply stops the resends.
        HostileCase{"EndlessSyn", Script{"", '\x16', 0, true, 100}, StatusTimeout, 1},
        HostileCase{"SynThenAReplyCutShortForEver", Script{"\x16\x16" + GoodReply().substr(0, 12), '\x16', 0, true, 250},
                    StatusTimeout, 2},
        HostileCase{"NakToEverything", Script{"\x15"}, StatusTimeout | StatusNak, 2}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptedLinkTest, NakToEveryAttemptKeepsTheOldCodeButReadsAsATimeOut) {
  GoodFirstCommand();
  transport.Play({Script{"\x15"}});
  qzlink::TReply* reply = link.SendCommand(0x4A, "123456;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(transport.attempts.size(), 5u);  // 1 + RetryCount 4
  EXPECT_TRUE(reply->Has(StatusNak));
  EXPECT_TRUE(reply->Has(StatusTimeout));
  EXPECT_EQ(reply->ErrorCode, "0000");
  QString message;
  EXPECT_FALSE(qzlink::ErrorText(message, *reply));
  EXPECT_EQ(message, QString::fromUtf8("Таймаут устройства! Ошибка!"));
}

struct NoLinkCase {
  const char* name;
  int kind;
  bool connected;
};

TEST_F(ScriptedLinkTest, CommandWithoutAnOpenLinkIsToldAndNothingElse) {
  const NoLinkCase cases[] = {{"kind four", 4, true}, {"kind zero", 0, true}, {"serial closed", 1, false},
                              {"relay dropped", 3, false}, {"usb off", 2, false}};
  link.SetLogFile("quorza.log");
  for (const NoLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    host.messages.clear();
    host.kind = c.kind;
    host.connected = c.connected;
    const uint8_t seq = link.SeqCounter();
    EXPECT_EQ(link.SendCommand(0x21, "123456;"), nullptr);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], QString::fromUtf8("Ошибка выбора устройства подключения!"));
    EXPECT_TRUE(transport.attempts.empty());
    EXPECT_EQ(clock.pausedMs(), 0);  // no resend pauses either
    EXPECT_EQ(link.SeqCounter(), seq);
    EXPECT_FALSE(link.LinkAbort());
    EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));
  }
  // The program goes on: with the link back the next command is sent and answered.
  host.messages.clear();
  host.kind = 2;
  host.connected = true;
  transport.Play({Script{GoodReply()}});
  qzlink::TReply* reply = link.SendCommand(0x21, "123456;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status, 0u);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(link.SeqCounter(), 1);
}

TEST_F(ScriptedLinkTest, LogSaysSoWhenARequestGotNoReply) {
  link.Log().SetTimeSource([] { return qzlink::LogTime{5, 8, 2022, 9, 7, 3}; });
  auto comment = [](const std::string& head) {
    return qzlink::ProtocolLog::CommentLine(qzlink::LogTime{5, 8, 2022, 9, 7, 3}, head);
  };
  link.SetLogFile("quorza.log");
  GoodFirstCommand();
  const std::string good = GoodReply();
  struct Case {
    const char* name;
    Script script;
    std::string replyLines;  // after the request's two lines
  };
  const Case cases[] = {
      {"silence", Script{}, comment("SYN=0") + W(";Нет ответа\r\n")},
      {"only SYN", Script{"\x16\x16\x16"}, comment("SYN=3") + W(";Нет ответа\r\n")},
      // A NAK is an answer: logged as received.
      {"nak", Script{"\x15"}, comment("21 SYN=0") + ";\x15\r\n"},
  };
  link.SetRetryCount(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(workDir.File("quorza.log"));
    transport.Play({c.script});
    ASSERT_NE(link.SendCommand(0x28, "123456;"), nullptr);
    const std::string log = Log();
    EXPECT_EQ(log.find(good), std::string::npos);  // the old reply is not passed off as this one's
    const std::string head = platform::FormatC("%X", qzlink::SeqByte(link.SeqCounter()));
    EXPECT_EQ(log, comment(head) + "28******;\r\n" + c.replyLines);
  }
}

TEST_F(ScriptedLinkTest, WifiPasswordOfTheParsedReplyIsMaskedInTheLog) {
  link.SetLogFile("quorza.log");
  link.SetRetryCount(0);
  const std::string reply = GoodReply(0xBB, "office;3;4;wifi-pass;");
  const std::string cut = reply.substr(0, 14);
  struct Case {
    const char* name;
    std::string bytes;
    bool parsed;  // the reply reads whole
  };
  const Case cases[] = {
      {"alone", reply, true},
      {"after a cut frame", cut + reply, true},
      {"after a cut frame and a stray SOH", cut + "\x01" + reply, true},
      {"after a stray SOH", "\x01" + reply, true},
      {"after garbage holding SOH and ';'", "\x01\x40;;\x01\x31 ;x;" + reply, true},
      {"cut after the password", reply.substr(0, reply.size() - 9), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(workDir.File("quorza.log"));
    transport.Play({Script{c.bytes}});
    qzlink::TReply* record = link.SendCommand(0xBB, "123456;");
    ASSERT_NE(record, nullptr);
    if (c.parsed) {
      EXPECT_EQ(record->Status, 0u);
      EXPECT_EQ(record->Field(3), "wifi-pass");  // the record itself is not masked
    }
    const std::string log = Log();
    EXPECT_EQ(log.find("wifi-pass"), std::string::npos) << log;
    EXPECT_NE(log.find("office;3;4;*********;"), std::string::npos) << log;
  }
}

TEST_F(ScriptedLinkTest, SimPinIsMaskedWhateverFormTheSettingNumberTakes) {
  link.SetLogFile("quorza.log");
  host.noComments = true;
  transport.Play({Script{GoodReply(0xB4, "")}});
  for (const char* setting : {"5", "05", " 5", "+5", "005"}) {
    SCOPED_TRACE(setting);
    std::filesystem::remove(workDir.File("quorza.log"));
    ASSERT_NE(link.SendCommand(0xB4, std::string("123456;") + setting + ";1234;"), nullptr);
    EXPECT_EQ(Log(), std::string("B4******;") + setting + ";****;\r\n");
  }
}

// The same faults through a pseudo-terminal against the simulator.
sim::Fault StreamFault(std::string start, char byte, size_t count) {
  sim::Fault fault{};
  fault.kind = sim::Fault::Stream;
  fault.count = -1;
  fault.raw = std::move(start);
  fault.streamByte = byte;
  fault.streamBytes = count;
  return fault;
}

TEST_F(PtyLinkTest, FrameStartThen10MBOfFFEndsAsATimeOut) {
  Open();
  link.SetRetryCount(0);
  reg.AddFault(StreamFault("\x01", '\xFF', 10u << 20));
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  EXPECT_EQ(reply->ReceivedFrame.size(), qzlink::kMaxReceived);
}

TEST_F(PtyLinkTest, EndlessSynEndsAtTheCeiling) {
  platform::ScaledClock fast(100);  // the 60 s ceiling lasts 0.6 s
  platform::ScopedClock scoped(&fast);
  Open();
  link.SetRetryCount(0);
  reg.AddFault(StreamFault("", '\x16', sim::kEndless));
  const auto start = std::chrono::steady_clock::now();
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  const auto waited = std::chrono::steady_clock::now() - start;
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
  // The SYN bytes kept it waiting far past 50 empty reads, up to the ceiling.
  EXPECT_GE(waited, std::chrono::milliseconds(fast.TimeoutMs(qzlink::kAttemptTimeLimitMs) * 9 / 10));
}

TEST_F(PtyLinkTest, GoodReplyThenNakToEverythingReadsAsATimeOut) {
  Open();
  link.SetRetryCount(2);
  ASSERT_NE(link.SendCommand(0x21, "000000;"), nullptr);
  sim::Fault nak{};
  nak.kind = sim::Fault::Nak;
  nak.count = -1;
  reg.AddFault(nak);
  qzlink::TReply* reply = link.SendCommand(0x4A, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status, StatusTimeout | StatusNak);
  EXPECT_EQ(reply->ErrorCode, "0000");
  std::string message;
  EXPECT_FALSE(qzlink::ErrorText(message, *reply));
  EXPECT_EQ(message, TimeoutText());
  EXPECT_EQ(reg.RequestCount(), 1u + 3u);
}

TEST_F(PtyLinkTest, SerialWriteToAPeerThatNeverReadsEndsWithinItsBound) {
  platform::ScaledClock fast(100);
  platform::ScopedClock scoped(&fast);
  Open();
  server->SetDeaf(true);
  // Far more than the line holds; the bound counts the bytes' time at 115200 baud.
  const std::string lots(256 * 1024, 'x');
  EXPECT_GT(link.Serial().WriteBoundMs(lots.size()), qzlink::SerialTransport::kWriteBoundMs);
  EXPECT_FALSE(link.Serial().Write(lots));
  // An attempt on the deaf line ends as well.
  link.SetRetryCount(0);
  qzlink::TReply* reply = link.SendCommand(0x21, "000000;");
  ASSERT_NE(reply, nullptr);
  EXPECT_TRUE(reply->Has(StatusTimeout));
}

}  // namespace
}  // namespace exchange_test

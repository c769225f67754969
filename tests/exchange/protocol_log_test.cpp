// The protocol log: line formats, entries of an exchange, masking of secrets.
#include "fixture.h"

#include <sys/stat.h>

#include "link/log_mask.h"

namespace exchange_test {
namespace {

const qzlink::LogTime kAugust{5, 8, 2022, 9, 7, 3};
const qzlink::LogTime kDecember{17, 12, 2026, 13, 45, 59};

TEST(ProtocolLogLines, DayAndHourArePaddedWithBlanks) {
  struct Case {
    std::string line;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {qzlink::ProtocolLog::SessionStartLine(kAugust), W(";Начало сеанса    5-08-2022  9:07:03 \r\n")},
      {qzlink::ProtocolLog::SessionEndLine(kAugust), W(";Конец Сеанса    5-08-2022  9:07:03 \r\n")},
      {qzlink::ProtocolLog::CommentLine(kAugust, "21"), "; 5-08-2022  9:07:03  21\r\n"},
      {qzlink::ProtocolLog::SessionStartLine(kDecember), W(";Начало сеанса   17-12-2026 13:45:59 \r\n")},
      {qzlink::ProtocolLog::CommentLine(kDecember, "7E SYN=3"), ";17-12-2026 13:45:59  7E SYN=3\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

class LogTest : public PtyLinkTest {
 protected:
  void SetUp() override {
    PtyLinkTest::SetUp();
    link.Log().SetTimeSource([] { return kAugust; });
  }
  std::string Log() const { return ReadFile(workDir.File("quorza.log")); }
  std::string Start() const { return qzlink::ProtocolLog::SessionStartLine(kAugust); }
  std::string End() const { return qzlink::ProtocolLog::SessionEndLine(kAugust); }
  std::string Comment(const std::string& head) const { return qzlink::ProtocolLog::CommentLine(kAugust, head); }
};

TEST_F(LogTest, EntriesOfARequestAndItsReply) {
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  const std::string reply = link.Record().ReceivedFrame;
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_EQ(Log(), Start() + Comment("21") + "21******;\r\n" + Comment("21 SYN=0") + ";" + reply + "\r\n" + End());
}

TEST_F(LogTest, ResendsAndSynBytesShowInTheEntries) {
  link.SetLogFile("quorza.log");
  Open();
  sim::Fault nak{};
  nak.kind = sim::Fault::Nak;
  sim::Fault syn{};
  syn.kind = sim::Fault::SynBefore;
  syn.synCount = 2;
  reg.AddFault(nak);
  reg.AddFault(syn);
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  const std::string reply = link.Record().ReceivedFrame;
  // The NAK attempt logs its NAK byte; the head's SEQ is the previous reply's (none yet: 20h).
  EXPECT_EQ(Log(), Start() + Comment("21") + "21******;\r\n" + Comment("20 SYN=0") + ";\x15\r\n" +
                       Comment("21") + "21******;\r\n" + Comment("21 SYN=2") + ";" + reply + "\r\n");
}

TEST_F(LogTest, CommentsOffLeaveRequestBodiesAndSessionLines) {
  host.noComments = true;
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  ASSERT_NE(link.SendCommand(0x28, "123456;"), nullptr);
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_EQ(Log(), Start() + "21******;\r\n" + "28******;\r\n" + End());
}

TEST_F(LogTest, OperatorPasswordIsMaskedWhateverSentIt) {
  link.SetLogFile("quorza.log");
  host.noComments = true;
  Open();
  ASSERT_NE(link.SendCommand(0x2F, "123456;3;4321;Ivan;"), nullptr);
  EXPECT_EQ(Log(), Start() + "2F******;3;****;Ivan;\r\n");
}

TEST_F(LogTest, LogSwitchedOnAtTheSecondConnection) {
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));

  host.noComments = true;
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  // A later name does not move the log.
  link.SetLogFile("other.log");
  ASSERT_NE(link.SendCommand(0x28, "123456;"), nullptr);
  EXPECT_EQ(Log(), Start() + "21******;\r\n" + "28******;\r\n");
  EXPECT_FALSE(std::filesystem::exists(workDir.File("other.log")));
}

TEST_F(LogTest, FileIsReadableByItsOwnerOnly) {
  link.SetLogFile("quorza.log");
  Open();
  struct stat st {};
  ASSERT_EQ(stat(workDir.File("quorza.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, LocalAccessFrameLogsItsRequestOnly) {
  link.SetLogFile("quorza.log");
  Open();
  EXPECT_EQ(link.SendLocalAccessFrame(), 0);
  EXPECT_EQ(Log(), Start() + Comment("21") + "88******;20;0;\r\n");
}

TEST(LogMask, SecretParametersOfRequests) {
  struct Case {
    int code;
    std::string data;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {0x21, "123456;", "******;"},
      {0x21, "", ""},
      {0x61, "1;Ivan;", "*;Ivan;"},
      {0x2F, "123456;3;4321;Ivan;", "******;3;****;Ivan;"},
      {0x2B, "1;22;333;4444;", "*;**;***;****;"},
      {0x35, "old;new;010125;7;0F;", "***;***;010125;7;0F;"},
      {0x40, "123456;SN0001;777;", "******;SN0001;***;"},
      {0xBA, "123456;office;3;4;wifi-pass;", "******;office;3;4;*********;"},
      {0xB4, "123456;5;1234;", "******;5;****;"},
      {0xB4, "123456;1;kyivstar;", "******;1;kyivstar;"},
      {0x7C, "123456;1;1.000;2.00;marks", "******;1;1.000;2.00;marks"},
      {0x2F, "pw;3", "**;3"},  // a text that ends without ';'
      {0x2B, ";;;;", ";;;;"},  // empty secrets stay empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(qzlink::MaskRequestData(c.code, c.data), c.logged);
  }
}

TEST(LogMask, WifiPasswordInTheReplyIsMasked) {
  sim::Reply reply;
  reply.data = "office;3;4;wifi-pass;";
  const std::string frame = sim::BuildReply(0x21, 0xBB, reply);
  std::string expected = frame;
  expected.replace(expected.find("wifi-pass"), 9, "*********");
  EXPECT_EQ(qzlink::MaskReplyBytes(0xBB, "123456;", frame), expected);
  EXPECT_EQ(qzlink::MaskReplyBytes(0x21, "123456;", frame), frame);
  EXPECT_EQ(qzlink::MaskReplyBytes(0xBB, "123456;", "\x15"), "\x15");
  EXPECT_EQ(qzlink::MaskReplyBytes(0xBB, "123456;", frame.substr(0, 12)), frame.substr(0, 12));
}

}  // namespace
}  // namespace exchange_test

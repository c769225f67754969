// The protocol log: line formats, entries of an exchange, masking of secrets.
#include "fixture.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "link/log_mask.h"

namespace exchange_test {
namespace {

// One-digit values show the padding: day 5 and hour 9 get a blank, while month 8, minute 7 and
// second 3 get a zero. kDecember has two digits everywhere, so nothing is padded.
const qzlink::LogTime kAugust{5, 8, 2022, 9, 7, 3};
const qzlink::LogTime kDecember{17, 12, 2026, 13, 45, 59};

TEST(ProtocolLogLines, DayAndHourArePaddedWithBlanks) {
  struct Case {
    std::string line;
    std::string expected;
  };
  // Session lines hold Russian text, which the log stores as Windows-1251, so the UTF-8 literals
  // go through W(); the plain ASCII comment lines need no conversion.
  const std::vector<Case> cases = {
      {qzlink::ProtocolLog::SessionStartLine(kAugust), W(";Начало сеанса    5-08-2022  9:07:03 \r\n")},
      {qzlink::ProtocolLog::SessionEndLine(kAugust), W(";Конец Сеанса    5-08-2022  9:07:03 \r\n")},
      {qzlink::ProtocolLog::CommentLine(kAugust, "21"), "; 5-08-2022  9:07:03  21\r\n"},
      {qzlink::ProtocolLog::SessionStartLine(kDecember), W(";Начало сеанса   17-12-2026 13:45:59 \r\n")},
      {qzlink::ProtocolLog::CommentLine(kDecember, "7E SYN=3"), ";17-12-2026 13:45:59  7E SYN=3\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.line, c.expected);
}

// Tests on a real log file. The log opens together with the port, so a test names the file before
// calling Open(), and Start() is then its first new line.
class LogTest : public PtyLinkTest {
 protected:
  void SetUp() override {
    PtyLinkTest::SetUp();
    // The clock of the log is fixed before any port opens, because the session line is written on
    // opening and its text must be known exactly.
    link.Log().SetTimeSource([] { return kAugust; });
  }
  // Reads the file as it is on disk at the call. Several tests call it with the port still open,
  // so entries must reach the file as they are made, not on closing.
  std::string Log() const { return ReadFile(workDir.File("quorza.log")); }
  std::string Start() const { return qzlink::ProtocolLog::SessionStartLine(kAugust); }
  std::string End() const { return qzlink::ProtocolLog::SessionEndLine(kAugust); }
  // The head is the sequence byte in hex; for a reply, the number of SYN bytes received follows
  // it.
  std::string Comment(const std::string& head) const { return qzlink::ProtocolLog::CommentLine(kAugust, head); }
};

TEST_F(LogTest, EntriesOfARequestAndItsReply) {
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  // Copied before the port closes, so the expected text does not hang on what later happens to the
  // link's record.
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
  // Faults are used up in the order added: the first attempt meets the NAK, the resend gets two
  // SYN bytes and then the reply. The resend keeps sequence byte 21, so both request heads are the
  // same.
  reg.AddFault(nak);
  reg.AddFault(syn);
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  const std::string reply = link.Record().ReceivedFrame;
  // The NAK attempt logs its NAK byte; the head's SEQ is the previous reply's (none yet: 20h).
  EXPECT_EQ(Log(), Start() + Comment("21") + "21******;\r\n" + Comment("20 SYN=0") + ";\x15\r\n" +
                       Comment("21") + "21******;\r\n" + Comment("21 SYN=2") + ";" + reply + "\r\n");
}

TEST_F(LogTest, CommentsOffLeaveRequestBodiesAndSessionLines) {
  // Replies are logged behind a ';' as comments, so this switch drops them along with the time
  // heads.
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
  // Masking goes by the command code, not by the caller: for 2Fh the first and third fields are
  // starred, while the number 3 and the name stay readable.
  ASSERT_NE(link.SendCommand(0x2F, "123456;3;4321;Ivan;"), nullptr);
  EXPECT_EQ(Log(), Start() + "2F******;3;****;Ivan;\r\n");
}

TEST_F(LogTest, LogSwitchedOnAtTheSecondConnection) {
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  EXPECT_EQ(link.ClosePort(), 1);
  EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));

  // With comments off the expected text holds no sequence bytes, so it does not depend on how many
  // commands went out earlier.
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
  // The mask drops the file-type bits that st_mode also carries and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogTest, LocalAccessFrameLogsItsRequestOnly) {
  link.SetLogFile("quorza.log");
  Open();
  EXPECT_EQ(link.SendLocalAccessFrame(), 0);
  // The frame takes sequence byte 21 like a first command, its password is starred, and no reply
  // entry follows.
  EXPECT_EQ(Log(), Start() + Comment("21") + "88******;20;0;\r\n");
}

TEST(LogMask, SecretParametersOfRequests) {
  struct Case {
    int code;
    std::string data;
    std::string logged;
  };
  // The command code picks the secret fields, and each secret byte becomes one star, so lengths
  // survive. B4h depends on its data as well: the third field is hidden when the second is 5, but
  // not when it is 1.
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

TEST(LogMask, WifiPasswordFieldsMarkedByTheReaderAreMasked) {
  // The literal is split because a hex escape takes every hex digit after it: "\x01a" would be the
  // single byte 1Ah.
  const std::string received = "x\x01" "a;b;c;pw;";
  std::vector<uint8_t> fieldOf(received.size(), 0);
  // One mark per byte: the field number counted from 1, or 0 for a separator. The data starts at
  // index 2, after "x" and 01h, so both bytes of "pw" carry mark 4.
  const uint8_t marks[] = {1, 0, 2, 0, 3, 0, 4, 4, 0};  // as the reader marks a reply's data
  std::copy(std::begin(marks), std::end(marks), fieldOf.begin() + 2);
  // Field 4 is secret for BBh only; the same marks under 21h change nothing. In the last check the
  // parentheses make three marks of value 4, which cover "x", 01h and "a".
  EXPECT_EQ(qzlink::MaskReplyBytes(0xBB, "123456;", received, fieldOf), "x\x01" "a;b;c;**;");
  EXPECT_EQ(qzlink::MaskReplyBytes(0x21, "123456;", received, fieldOf), received);
  // Bytes the reader did not mark are left alone, and marks past the bytes are ignored.
  EXPECT_EQ(qzlink::MaskReplyBytes(0xBB, "123456;", received, std::vector<uint8_t>(3, 4)), "***;b;c;pw;");
}

TEST(LogMask, SimPinSettingNumberInAnyForm) {
  struct Case {
    std::string data;
    std::string logged;
  };
  // What counts is whether the number reads as 5: a leading zero, a plus sign or blanks around it
  // do not matter, while 15, 50, -5, an empty field and "x5" leave the third field readable.
  const std::vector<Case> cases = {
      {"1;5;1234;", "*;5;****;"},   {"1;05;1234;", "*;05;****;"}, {"1; 5;1234;", "*; 5;****;"},
      {"1;+5;1234;", "*;+5;****;"}, {"1;5 ;1234;", "*;5 ;****;"}, {"1;15;1234;", "*;15;1234;"},
      {"1;50;1234;", "*;50;1234;"}, {"1;-5;1234;", "*;-5;1234;"}, {"1;;1234;", "*;;1234;"},
      {"1;x5;1234;", "*;x5;1234;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    EXPECT_EQ(qzlink::MaskRequestData(0xB4, c.data), c.logged);
  }
}

TEST_F(LogTest, SilentRegisterGetsNoReplyLineOfAnotherRequest) {
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0x21, "123456;"), nullptr);
  const std::string reply = link.Record().ReceivedFrame;
  sim::Fault silence{};
  silence.kind = sim::Fault::Silence;
  reg.AddFault(silence);
  ASSERT_NE(link.SendCommand(0x28, "123456;"), nullptr);
  // The silent request is logged once, without resends: the earlier complete reply is still in the
  // record and stops them. Its "SYN=0" head has no sequence byte, since no reply brought one.
  EXPECT_EQ(Log(), Start() + Comment("21") + "21******;\r\n" + Comment("21 SYN=0") + ";" + reply + "\r\n" +
                       Comment("22") + "28******;\r\n" + Comment("SYN=0") + W(";Нет ответа\r\n"));
}

TEST_F(LogTest, WifiPasswordAfterACutFrameAndAStraySohIsMasked) {
  reg.On(0xBB, [](sim::Register& r, const sim::Request&) { return sim::MakeReply(r, "office;3;4;wifi-pass;"); });
  sim::Reply wifi;
  wifi.data = "office;3;4;wifi-pass;";
  // Sequence byte 21h is that of the link's first command, so the frame is accepted as its answer.
  const std::string frame = sim::BuildReply(0x21, 0xBB, wifi);
  sim::Fault raw{};
  raw.kind = sim::Fault::Raw;
  // The reader meets two false frame starts before the whole frame. The mask must follow the
  // fields of the frame finally accepted, or the stars would fall on the wrong bytes.
  raw.raw = frame.substr(0, 14) + "\x01" + frame;
  reg.AddFault(raw);
  link.SetLogFile("quorza.log");
  Open();
  qzlink::TReply* reply = link.SendCommand(0xBB, "123456;");
  ASSERT_NE(reply, nullptr);
  EXPECT_EQ(reply->Status, 0u);
  // Field() counts from 0, so 3 is the fourth field, and the caller still gets the real password.
  EXPECT_EQ(reply->Field(3), "wifi-pass");
  EXPECT_EQ(Log().find("wifi-pass"), std::string::npos);
  // The search above would also pass on an empty log; this one proves that the reply was written,
  // with stars.
  EXPECT_NE(Log().find("office;3;4;*********;"), std::string::npos);
}

TEST_F(LogTest, SimPinOfSettingZeroFiveIsMasked) {
  host.noComments = true;
  link.SetLogFile("quorza.log");
  Open();
  ASSERT_NE(link.SendCommand(0xB4, "123456;05;1234;"), nullptr);
  EXPECT_EQ(Log(), Start() + "B4******;05;****;\r\n");
}

TEST_F(LogTest, ExistingFileWithWiderRightsIsNarrowed) {
  {
    // The inner scope closes the stream, so the old line is on disk before the link opens the
    // file.
    std::ofstream old(workDir.File("quorza.log"));
    old << "old\r\n";
  }
  // Sets the wide mode explicitly, as the mode of a new file depends on the umask.
  ASSERT_EQ(chmod(workDir.File("quorza.log").c_str(), 0644), 0);
  link.SetLogFile("quorza.log");
  Open();
  struct stat st {};
  ASSERT_EQ(stat(workDir.File("quorza.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Opening appends: the earlier content stays ahead of the new session line.
  EXPECT_EQ(Log(), "old\r\n" + Start());
}

TEST_F(LogTest, LocalAccessFrameWithoutASerialPortLeavesNoTrace) {
  // A relay connection: no serial port is open, so the 88h frame cannot leave.
  host.kind = 3;
  link.SetLogFile("quorza.log");
  // Starts from not ready, so that the ready state checked below shows a change.
  link.SetReady(false);
  // The result is 0 with an open port too, so the untouched counter, last command and missing file
  // are what show that nothing was sent.
  EXPECT_EQ(link.SendLocalAccessFrame(), 0);
  EXPECT_EQ(link.SeqCounter(), 0);
  EXPECT_EQ(link.LastCommand(), 0);
  EXPECT_TRUE(link.LinkReady());
  EXPECT_FALSE(std::filesystem::exists(workDir.File("quorza.log")));
}

TEST_F(LogTest, LinkTornDownWithThePortOpenWritesTheSessionEnd) {
  {
    // A link of its own, destroyed at the end of this scope without ClosePort(), so the end line
    // must come from its destructor. It needs its own time source, as SetUp() fixed only the
    // fixture's link.
    qzlink::Link program(&host);
    program.Log().SetTimeSource([] { return kAugust; });
    program.SetLogFile("quorza.log");
    ASSERT_GE(program.OpenPort(server->SlavePath(), 115200), 0);
  }
  EXPECT_EQ(Log(), Start() + End());
  // The port was let go: it opens again.
  Open();
}

}  // namespace
}  // namespace exchange_test

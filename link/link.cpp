/*
 * Carries one request at a time over the transport chosen by the host's settings and gathers the
 * answer in one shared record. Send checks the data text, makes an attempt, judges the received
 * bytes and repeats the request while they do not form a complete reply. Attempt advances the
 * sequence counter, logs the masked request, builds and transfers the frame, and lets ReadReply
 * fill and parse the record. The reader's LinkReady flag gates resends and single exchanges. The
 * free functions at the end forward to whichever link is current.
 */
#include "link/link.h"

#include <QString>

#include "link/frame.h"
#include "link/log_mask.h"
#include "link/protocol_log.h"
#include "link/reply.h"
#include "link/serial_transport.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace qzlink {

namespace {

// Reading passes in a row that may bring no byte before ReadReply gives up.
constexpr int kEmptyPassLimit = 50;
constexpr int kResendPauseMs = 2000;
constexpr int kVcpResendPauseMs = 3000;
constexpr int kLocalAccessPauseMs = 200;

// What the bytes last received amount to, as SendCommand judges them.
enum class Received { NoReply, CutShort, Complete };

// Nine bytes are the least that reach the ';' after SOH, LEN, SEQ, CMD and the four code
// characters; the size test comes first, so shorter input is never indexed. A valid start without
// a final ETX is CutShort. With ETX last, ENQ must stand six bytes from the end, before BCC[4] and
// ETX, or the bytes count as NoReply.
Received Judge(const std::string& bytes) {
  const size_t n = bytes.size();
  auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  bool replyStart = n >= 9 && at(0) == kSoh && at(1) >= 0x30 && at(2) >= 0x20 && at(2) <= 0x7F &&
                    at(3) >= 0x20 && bytes[8] == ';';
  if (!replyStart) return Received::NoReply;
  if (at(n - 1) != kEtx) return Received::CutShort;
  if (n >= 6 && at(n - 6) == kEnq) return Received::Complete;
  return Received::NoReply;
}

}  // namespace

std::string RefusalText(Refusal refusal) {
  switch (refusal) {
    case Refusal::DataTooLong:
      return platform::Utf8ToCp1251("Команда не отправлена: данные команды длиннее 219 байт!");
    case Refusal::PasswordLost:
      return platform::Utf8ToCp1251(
          "Команда не отправлена: пароль доступа [Communication] AccessPassword из qzinit.ini не удалось "
          "расшифровать, пустой пароль вместо него не отправляется. Введите пароль заново.");
    case Refusal::None:
      break;
  }
  return {};
}

// Why a request may not leave: too long for a frame, or, in a request the program filled
// in, an empty password field standing in for a default password that cannot be opened.
// A data text the engineer wrote whole goes as written.
Refusal RefusalOf(std::string_view data, const LinkHost* host, DataKind kind) {
  // The length limit holds for both kinds of data text, so it is tested before WrittenWhole is let
  // through.
  if (!FitsRequestFrame(data)) return Refusal::DataTooLong;
  if (kind == DataKind::WrittenWhole) return Refusal::None;
  // The password is the first parameter: ";20;0;" has an empty one, "30;20;0;" does not.
  const bool emptyPassword = data.empty() || data.front() == ';';
  if (emptyPassword && host != nullptr && host->AccessPasswordLost()) return Refusal::PasswordLost;
  return Refusal::None;
}

struct Link::State {
  LinkHost* host = nullptr;
  Transport* usb = nullptr;
  Transport* relay = nullptr;
  SerialTransport serial;
  ProtocolLog log;
  ReplyReader reader;  // its LinkReady is the link's
  TReply record;
  std::string requestBuffer;
  bool abort = false;
  // Resends after the first attempt, so 4 allows up to five transmissions of one request.
  int retryCount = 4;
  int waitCount = 0;
  int emptyReads = 0;
  uint8_t seq = 0;
  // Value of seq before the latest increment; putting it back into seq makes the next attempt
  // repeat the same SEQ byte.
  uint8_t seqPrev = 0;
  int lastCommand = 0;
  std::string lastRequest;
  Refusal refusal = Refusal::None;
  bool noLink = false;  // the last attempt found no open link and sent nothing

  bool NoComments() const { return host && host->NoLogComments(); }
  void Pause(int ms) { platform::CurrentClock().Sleep(ms); }
};

Link::Link(LinkHost* host) : d_(std::make_unique<State>()) { d_->host = host; }

// The host may be gone by now (the program's link outlives the main window): only the
// port and the log are touched.
Link::~Link() {
  if (!d_->serial.IsOpen()) return;
  d_->serial.Purge();
  // Written straight to the log, because Link::WriteLog would ask the host for its comment
  // setting.
  d_->log.Write("end", {}, false);
  d_->serial.Close();
}

void Link::SetHost(LinkHost* host) { d_->host = host; }
LinkHost* Link::Host() const { return d_->host; }
void Link::SetUsbTransport(Transport* transport) { d_->usb = transport; }
void Link::SetRelayTransport(Transport* transport) { d_->relay = transport; }
Transport* Link::UsbTransport() const { return d_->usb; }
Transport* Link::RelayTransport() const { return d_->relay; }
SerialTransport& Link::Serial() { return d_->serial; }
ProtocolLog& Link::Log() { return d_->log; }

TReply* Link::SendCommand(int code, std::string_view data) { return Send(code, data, DataKind::Filled); }

TReply* Link::SendCommandAsWritten(int code, std::string_view data) { return Send(code, data, DataKind::WrittenWhole); }

TReply* Link::Send(int code, std::string_view data, DataKind kind) {
  d_->refusal = RefusalOf(data, d_->host, kind);
  if (d_->refusal != Refusal::None) return nullptr;
  // Raised here because Attempt does not test it and an earlier exchange may have left it false.
  d_->reader.LinkReady = true;
  Attempt(code, data);
  if (d_->noLink) return nullptr;
  for (int attempt = 0; attempt < d_->retryCount; ++attempt) {
    Received received = Judge(d_->record.ReceivedFrame);
    // On the register's virtual COM port a complete reply is still repeated when the record
    // carries StatusTimeout, after the longer pause and without raising waitCount. On other
    // connections such a record goes back to the caller, who has to look at its status.
    bool vcpResend = received == Received::Complete && d_->record.Has(StatusTimeout) && d_->host &&
                     d_->host->OnUsbVcp();
    if (received == Received::Complete && !vcpResend) return &d_->record;
    d_->Pause(vcpResend ? kVcpResendPauseMs : kResendPauseMs);
    if (!vcpResend) ++d_->waitCount;
    // While the reader is not ready the round only waits; it still uses up one of the retries.
    if (d_->reader.LinkReady) {
      // If counter 7 was sent, seqPrev is 6: seq goes back to 6 and Attempt raises it to 7 again,
      // so the repeat carries the same SEQ.
      d_->seq = d_->seqPrev;
      // A separate copy, since Attempt assigns its data argument to lastRequest.
      std::string request = d_->lastRequest;
      Attempt(d_->lastCommand, request);
      if (d_->noLink) return nullptr;
    }
    if (received != Received::CutShort && d_->abort) return nullptr;
  }
  // Retries are used up: the record of the last attempt is returned without being judged, so a
  // non-null result does not prove that a complete reply came.
  return &d_->record;
}

int Link::Exchange(int code, std::string_view data) {
  d_->noLink = false;
  // Unlike Send, this neither raises LinkReady nor resends; the link has to be ready beforehand.
  if (!d_->reader.LinkReady) return -1;
  if (const Refusal refusal = RefusalOf(data, d_->host, DataKind::Filled); refusal != Refusal::None) {
    d_->refusal = refusal;
    return -1;
  }
  return Attempt(code, data);
}

int Link::Attempt(int code, std::string_view data) {
  d_->noLink = false;
  State& s = *d_;
  // Nothing is recorded, counted or logged for a request that cannot leave.
  Transport* transport = ActiveTransport();
  if (!transport) return -1;
  s.lastRequest.assign(data.data(), data.size());
  s.lastCommand = code;
  s.record.Command = code;
  s.seqPrev = s.seq;
  ++s.seq;
  // The frame carries only the low byte of the code, while the log and the record keep the whole
  // number.
  const uint8_t cmd = static_cast<uint8_t>(code);
  // The log receives the masked text; SentFrame below holds the real one, password included.
  WriteLog(platform::FormatC("%X", SeqByte(s.seq)),
           platform::FormatC("%X", code) + MaskRequestData(code, s.lastRequest));
  s.reader.PrepareAttempt();
  // Send and Exchange have checked the length by now; for a longer text BuildRequestFrame would
  // return an empty string.
  s.record.SentFrame = BuildRequestFrame(s.seq, cmd, s.lastRequest);

  TransferOutcome outcome = transport->Transfer(s.record.SentFrame);
  if (outcome != TransferOutcome::ReadReply) {
    s.record.Status = StatusTimeout;  // no fresh reply came back
    LogReply(false);
    return outcome == TransferOutcome::Reopened ? 0 : -1;
  }
  // ReadReply runs first, as the argument, so LogReply finds this attempt's bytes and field marks
  // in place.
  LogReply(ReadReply(*transport));
  return 0;
}

// The reply entry: what arrived in this attempt, or a line saying that nothing did.
void Link::LogReply(bool fresh) {
  State& s = *d_;
  // Leaves before any masking or formatting when the entry would not be wanted.
  if (s.NoComments() || !s.log.IsOn()) return;
  if (!fresh) {
    WriteLog(platform::FormatC("SYN=%ld", static_cast<long>(s.reader.SynCount)),
             platform::Utf8ToCp1251(";Нет ответа"));
    return;
  }
  std::string body = ";";
  body += MaskReplyBytes(s.lastCommand, s.lastRequest, s.record.ReceivedFrame, s.reader.ReceivedField);
  // Same mapping as SeqByte, so a reply's SEQ can be compared with the request line: 100 gives 5 +
  // 20h = 25h.
  WriteLog(platform::FormatC("%X SYN=%ld", (s.reader.ReplySeq % 95) + 0x20, static_cast<long>(s.reader.SynCount)),
           body);
}

// Picks the transport anew for each attempt, so a changed connection setting takes effect at the
// next one. Without a host the kind is 0 and nothing counts as connected, which ends in
// NoLinkError.
Transport* Link::ActiveTransport() {
  State& s = *d_;
  int kind = s.host ? s.host->ConnKind() : 0;
  bool connected = s.host && s.host->IsConnected();
  Transport* transport = nullptr;
  if (connected && kind == 1) transport = &s.serial;
  if (connected && kind == 2) transport = s.usb;
  if (connected && kind == 3) transport = s.relay;
  if (transport) return transport;
  if (connected && (kind == 2 || kind == 3)) {
    s.record.Status = StatusTimeout;  // the transport of this kind is not wired
    return nullptr;
  }
  NoLinkError();
  return nullptr;
}

// No open link: the user is told, nothing is sent and the program goes on.
void Link::NoLinkError() {
  State& s = *d_;
  s.record.Status = StatusTimeout;
  // Send tests this flag after an attempt and stops, so the user sees one message and not one for
  // each retry.
  s.noLink = true;
  if (s.host) s.host->ShowMessage(QString::fromUtf8("Ошибка выбора устройства подключения!"));
}

// One reading loop, bounded in time and bytes. True when any byte other than SYN arrived
// (the record's received bytes are then this attempt's).
bool Link::ReadReply(Transport& transport) {
  State& s = *d_;
  const bool usbUp = s.host && s.host->UsbConnected();
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(kAttemptTimeLimitMs);
  int bytes = 0;
  bool spent = false;
  s.emptyReads = 0;
  while (!spent) {
    while (!s.reader.FrameEnded) {
      // The clock is read before every byte that may have to be waited for; bytes already
      // received come at once.
      if (bytes >= kAttemptByteLimit || (!transport.HasBuffered() && clock.NowMs() >= deadline)) {
        // Ends both loops; the plain break after ReadReplyByte leaves only the inner one and lets
        // the outer loop try again.
        spent = true;
        break;
      }
      if (ReadReplyByte(s.reader, s.record, transport, usbUp) != 1) break;
      // Any byte, SYN included, restarts the count, so only passes in a row without a byte add up
      // to kEmptyPassLimit.
      s.emptyReads = 0;
      // SYN does not use up the byte limit; the deadline stops a run of them once nothing is
      // buffered.
      if (s.reader.LastByte != kSyn) ++bytes;
    }
    if (s.reader.LinkReady) break;
    if (++s.emptyReads >= kEmptyPassLimit) break;
  }
  // The inner loop reads only while this flag is clear, so it is lowered once the frame is done.
  s.reader.FrameEnded = false;
  transport.ResetRead();
  // Taken before ParseReply and FinishAttempt, which both work on the reader.
  const bool fresh = s.reader.ReceivedLength > 0;
  ParseReply(s.reader, s.record, s.lastCommand, s.lastRequest);
  s.reader.FinishAttempt();
  return fresh;
}

TReply* Link::ResendLastCommand(int newSeq) {
  // Tested here because Send would raise the flag itself.
  if (!d_->reader.LinkReady) return nullptr;
  // With seq 12 and seqPrev 11, newSeq 0 sends counter 12 again and any other value sends 13.
  if (newSeq == 0) d_->seq = d_->seqPrev;
  std::string request = d_->lastRequest;
  // WrittenWhole skips the empty-password check, so the text is repeated exactly as it went
  // before.
  return Send(d_->lastCommand, request, DataKind::WrittenWhole);
}

int Link::SendLocalAccessFrame() {
  State& s = *d_;
  if (s.host && s.host->UsbLampColor() == LampColor::Lime) return 1;
  // The suffix takes 6 bytes, so a password of up to 213 bytes fits the 219-byte limit. An empty
  // password yields ";20;0;", which RefusalOf refuses when the kept password is lost.
  std::string data = (s.host ? s.host->DefaultAccessPassword() : std::string()) + ";20;0;";
  if (const Refusal refusal = RefusalOf(data, s.host, DataKind::Filled); refusal != Refusal::None) {
    s.refusal = refusal;
    return -1;
  }
  if (!s.serial.IsOpen()) {  // nothing can be written: nothing is recorded or logged
    s.reader.LinkReady = true;
    return 0;
  }
  constexpr int kCode = 0x88;
  s.lastRequest = data;
  s.lastCommand = kCode;
  s.record.Command = kCode;
  s.seqPrev = s.seq;
  ++s.seq;
  WriteLog(platform::FormatC("%X", SeqByte(s.seq)), platform::FormatC("%X", kCode) + MaskRequestData(kCode, data));
  s.reader.PrepareAttempt();
  s.record.SentFrame = BuildRequestFrame(s.seq, kCode, data);
  s.serial.FlushAndPurge();
  s.serial.Write(s.record.SentFrame);
  // No reply is read or judged here, so the final 0 does not tell whether the register answered.
  s.Pause(kLocalAccessPauseMs);
  s.serial.FlushAndPurge();
  s.reader.LinkReady = true;
  return 0;
}

bool Link::SetReady(bool ready) {
  d_->reader.LinkReady = ready;
  return ready;
}

int Link::SetRetryCount(int count) {
  // With 0 or less, Send makes a single attempt and returns its record unjudged.
  d_->retryCount = count;
  return 0;
}

int Link::GetWaitCount() const { return d_->waitCount; }

int Link::OpenPort(std::string_view name, int baud) {
  // The wait count and the ready flag are reset before opening, so a failed open resets them too.
  d_->waitCount = 0;
  d_->reader.LinkReady = true;
  int handle = d_->serial.Open(name, baud);
  if (handle < 0) return -1;
  // An empty head makes this the session-start entry.
  WriteLog({}, {});
  return handle;
}

int Link::ClosePort() {
  // Remembered first, because the result must tell whether there was a port to close.
  bool wasOpen = d_->serial.IsOpen();
  if (wasOpen) d_->serial.Purge();
  WriteLog("end", {});
  d_->waitCount = 0;
  return wasOpen && d_->serial.Close() ? 1 : 0;
}

void Link::WriteLog(std::string_view head, std::string_view body) {
  // A non-empty answer from the log is a text for the user; without a host it is dropped.
  const QString refused = d_->log.Write(head, body, d_->NoComments());
  if (!refused.isEmpty() && d_->host) d_->host->ShowMessage(refused);
}

void Link::SetLogFile(std::string_view name) { d_->log.SetFileName(name); }

TReply& Link::Record() { return d_->record; }
std::string& Link::RequestBuffer() { return d_->requestBuffer; }
bool Link::LinkReady() const { return d_->reader.LinkReady; }
bool Link::LinkAbort() const { return d_->abort; }
int Link::RetryCount() const { return d_->retryCount; }
uint8_t Link::SeqCounter() const { return d_->seq; }
uint8_t Link::SeqPrev() const { return d_->seqPrev; }
int Link::LastCommand() const { return d_->lastCommand; }
const std::string& Link::LastRequest() const { return d_->lastRequest; }
Refusal Link::LastRefusal() const { return d_->refusal; }

namespace {
// Not owned; nullptr selects the program's own link. An installed link must stay alive until it is
// replaced here.
Link* g_current = nullptr;
}

Link& TheLink() {
  // Constructed at the first call and destroyed at program exit, even if another link is current.
  static Link program;
  return g_current ? *g_current : program;
}

// Replaces without remembering the former link: when a nested ScopedLink ends, the program's link
// becomes current, not the outer scope's.
void SetCurrentLink(Link* link) { g_current = link; }

TReply* SendCommand(int code, std::string_view data) { return TheLink().SendCommand(code, data); }
TReply* SendCommandAsWritten(int code, std::string_view data) { return TheLink().SendCommandAsWritten(code, data); }
TReply* ResendLastCommand(int newSeq) { return TheLink().ResendLastCommand(newSeq); }
int SendLocalAccessFrame() { return TheLink().SendLocalAccessFrame(); }
bool SetReady(bool ready) { return TheLink().SetReady(ready); }
int SetRetryCount(int count) { return TheLink().SetRetryCount(count); }
int GetWaitCount() { return TheLink().GetWaitCount(); }
int OpenPort(std::string_view name, int baud) { return TheLink().OpenPort(name, baud); }
int ClosePort() { return TheLink().ClosePort(); }
void WriteLog(std::string_view head, std::string_view body) { TheLink().WriteLog(head, body); }
void SetLogFile(std::string_view name) { TheLink().SetLogFile(name); }
Refusal LastRefusal() { return TheLink().LastRefusal(); }

}  // namespace qzlink

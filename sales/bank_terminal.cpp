/*
 * Runs a card purchase on a bank terminal over a serial line and maps the ways it can end to a
 * BankOutcome. OpenAndConfigure claims the device, sets raw framing and only then stores fd_,
 * which the exchange needs. RunCardPurchase sends the opening request, takes the card's fields,
 * sends the amount with the echoed value and reads the transaction id, acknowledging both replies.
 * Reads and writes do not block but wait through poll in short slices, so the caller's callback
 * can run while the terminal is silent. Failures of the exchange go through Fail, which closes the
 * port, so another payment needs a new open.
 */
#include "sales/bank_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include "link/serial_transport.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "platform/serial_speed.h"

namespace sales {

namespace {

constexpr char kFieldSeparator = '\x1C';
// The length is given because the bytes begin with NUL: taken as a plain C string, the literal
// would end there and leave an empty view.
constexpr std::string_view kOpeningRequest{"\x00\x01\x12", 3};
constexpr std::string_view kAcknowledge{"\x00\x01\x06", 3};
constexpr char kAckByte = '\x06';
constexpr char kPurchaseType = '\x02';
// How often a wait comes back to the caller's callback.
constexpr int kWaitSliceMs = 100;
// Largest amount in kopecks that a double still holds exactly.
constexpr double kMaxKopecks = 9007199254740992.0;

// A text that goes into a register command as one parameter holds no ';' and no
// control byte.
bool SafeForRegister(std::string_view text) {
  // Without the cast, a signed char would make Windows-1251 letters (80h and up) negative, and
  // they would be refused as control bytes.
  return std::none_of(text.begin(), text.end(),
                      [](char c) { return c == ';' || static_cast<unsigned char>(c) < 0x20; });
}

// The device path of a port name: "\\.\" in front is dropped; only a character device
// under /dev qualifies.
std::optional<std::string> PortPath(const QString& name) {
  const QString bare = name.startsWith(QLatin1String("\\\\.\\")) ? name.mid(4) : name;
  return qzlink::SerialTransport::DevicePath(platform::ToCp1251(bare));
}

// Raw 8N1 at baud, no flow control; the port keeps its speed for a rate it lacks.
void SetFraming(termios& state, int baud) {
  cfmakeraw(&state);
  state.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
  // CLOCAL ignores the modem status lines, so a terminal that raises no carrier is still served;
  // CREAD turns the receiver on.
  state.c_cflag |= CS8 | CLOCAL | CREAD;
  state.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (const speed_t speed = platform::SpeedOfBaud(baud); speed != B0) cfsetspeed(&state, speed);
}

// The default for links given no calls of their own. BankPortCalls holds no state, so one object
// can serve them all.
BankPortCalls& SystemCalls() {
  static BankPortCalls calls;
  return calls;
}

}  // namespace

QString BankOutcomeMessage(BankOutcome outcome, std::string_view refusedTag) {
  const QString paymentFailed = QStringLiteral("Ошибка оплаты банковской картой!");
  switch (outcome) {
    case BankOutcome::Ok:
      return {};
    case BankOutcome::BadHandle:
      return QStringLiteral("Неверный HANDLE порта!");
    case BankOutcome::GetCommStateFailed:
      return QStringLiteral("Неверный результат GetCommState!");
    case BankOutcome::SetCommStateFailed:
      return QStringLiteral("Неверный результат SetCommState!");
    case BankOutcome::SetCommTimeoutsFailed:
      return QStringLiteral("Неверный результат SetCommTimeouts!");
    case BankOutcome::BadAmount:
      return QStringLiteral("Ошибочный тип оплаты");
    case BankOutcome::UnsafeTerminalData:
      return paymentFailed + QStringLiteral("\nПоле ") + platform::FromCp1251(refusedTag) +
             QStringLiteral(" ответа терминала содержит ';' или управляющий символ.");
    // Failures during the exchange, from a failed write to a decline, share this general text;
    // only the outcome value tells them apart.
    default:
      return paymentFailed;
  }
}

// Steps from separator to separator and compares only the start of each field: in "00=5", 1Ch,
// "04=01=7" the tag "01" finds nothing, while "04" gives "01=7". The first of several equal tags
// wins. An absent tag and an empty value look the same to the caller.
std::string TerminalFieldValue(std::string_view payload, std::string_view tag) {
  const std::string_view text = payload.substr(0, payload.find('\0'));
  const std::string key = std::string(tag) + '=';
  size_t start = 0;
  while (true) {
    size_t end = text.find(kFieldSeparator, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view field = text.substr(start, end - start);
    if (field.substr(0, key.size()) == key) return std::string(field.substr(key.size()));
    if (end == text.size()) return {};
    start = end + 1;
  }
}

std::optional<std::string> TerminalAmount(const QString& amountText) {
  const std::optional<double> value = platform::ParseFloatStrict(amountText);
  // Written as a negated >= so that NaN, which fails every ordered comparison, is refused too.
  if (!value || !(*value >= 0)) return std::nullopt;
  // Rounding absorbs the binary error: 0.29 * 100.0 comes to just under 29, and a bare cast would
  // make it 28.
  const double kopecks = std::round(*value * 100.0);
  // Also stops infinity and keeps the cast below within the range of long long.
  if (kopecks > kMaxKopecks) return std::nullopt;
  return std::to_string(static_cast<long long>(kopecks));
}

std::string TerminalMessage(std::string_view payload) {
  // Two length bytes can announce 65535 at most, so the payload is cut first and the header agrees
  // with what follows. A payload of 300 bytes gets 01h 2Ch.
  payload = payload.substr(0, 0xFFFF);
  std::string message;
  message.reserve(payload.size() + 2);
  message.push_back(static_cast<char>(payload.size() >> 8));
  message.push_back(static_cast<char>(payload.size() & 0xFF));
  message.append(payload);
  return message;
}

std::string PurchasePayload(std::string_view echoValue, std::string_view amount) {
  std::string payload(1, kPurchaseType);
  const auto field = [&payload](std::string_view tagAndEquals, std::string_view value, bool last = false) {
    payload.append(tagAndEquals).append(value);
    if (!last) payload.push_back(kFieldSeparator);
  };
  field("00=", echoValue);
  field("03=", "S");
  field("05=", amount);
  field("52=", "980");
  field("53=", "UAH");
  field("61=", "1", true);
  return payload;
}

// --- system calls -----------------------------------------------------------------------

int BankPortCalls::Open(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a carrier and stays set afterwards, which is why
  // ReadBytes and WriteAll have to handle EAGAIN. O_NOCTTY keeps the device from becoming the
  // controlling terminal.
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  int error = 0;
  // The flock only holds off programs that take the same lock; TIOCEXCL makes further opens by
  // ordinary processes fail whether they lock or not.
  if (!isatty(fd))
    error = ENOTTY;
  else if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0)
    error = errno ? errno : EBUSY;
  if (error) {
    ::close(fd);
    // close() may change errno, so the saved code is put back for OpenAndConfigure, which records
    // it in BankPortError.
    errno = error;
    return -1;
  }
  // Bytes left from before this open would otherwise be read as the start of the terminal's first
  // answer.
  tcflush(fd, TCIOFLUSH);
  return fd;
}

bool BankPortCalls::GetState(int handle, termios& state) { return tcgetattr(handle, &state) == 0; }

bool BankPortCalls::SetState(int handle, const termios& state) { return tcsetattr(handle, TCSANOW, &state) == 0; }

bool BankPortCalls::SetTimeouts(int handle, const termios& state) {
  return tcsetattr(handle, TCSANOW, &state) == 0;
}

// What was written still goes out (the last acknowledge); only unread input is dropped.
void BankPortCalls::Close(int handle) {
  tcflush(handle, TCIFLUSH);
  // Needs the open descriptor, so it has to come before the close.
  ioctl(handle, TIOCNXCL);
  ::close(handle);
}

// --- the link ---------------------------------------------------------------------------

struct BankTerminalLink::Read {
  std::string bytes;
  bool lost = false;  // the device failed or hung up
};

// The port record and the calls object are referred to, not copied; both must outlive the link,
// whose destructor may still close the port through calls_.
BankTerminalLink::BankTerminalLink(BankTerminalPort& port, BankPortCalls* calls)
    : port_(port), calls_(calls ? calls : &SystemCalls()) {}

BankTerminalLink::~BankTerminalLink() { CloseBankPort(); }

BankOutcome BankTerminalLink::OpenAndConfigure(int baud, int readTimeoutMs) {
  CloseBankPort();
  port_.BankPortTimeouts.readInterval = 0;
  port_.BankPortTimeouts.readTotalMultiplier = 0;
  port_.BankPortTimeouts.readTotalConstant = readTimeoutMs;
  port_.BankPortTimeouts.writeTotalMultiplier = 0;
  const std::optional<std::string> path = PortPath(port_.BankPortName);
  // Stands as the error when PortPath refuses the name and Open is not called at all.
  errno = ENOENT;
  const int fd = path ? calls_->Open(*path) : -1;
  port_.BankPortHandle = fd;
  if (fd < 0) {
    port_.BankPortError = errno ? errno : ENOENT;
    return BankOutcome::BadHandle;
  }
  // fd_ is not set yet, so CloseBankPort would do nothing here; the local handle has to be closed
  // directly.
  const auto fail = [&](BankOutcome outcome) {
    calls_->Close(fd);
    return outcome;
  };
  port_.BankPortResult = calls_->GetState(fd, port_.BankPortDcb);
  if (!port_.BankPortResult) return fail(BankOutcome::GetCommStateFailed);
  SetFraming(port_.BankPortDcb, baud);
  port_.BankPortResult = calls_->SetState(fd, port_.BankPortDcb);
  if (!port_.BankPortResult) return fail(BankOutcome::SetCommStateFailed);
  // Reads wait through poll; the terminal's own read time-out, in tenths of a second as
  // far as it holds one, only matters to a blocking reader.
  termios timed = port_.BankPortDcb;
  timed.c_cc[VMIN] = 0;
  // VTIME is one byte of tenths: 20000 ms becomes 200 and 5000 ms becomes 50, and anything above
  // 25.5 s is held at 255.
  timed.c_cc[VTIME] = static_cast<cc_t>(std::clamp(readTimeoutMs / 100, 0, 255));
  if (!calls_->SetTimeouts(fd, timed)) return fail(BankOutcome::SetCommTimeoutsFailed);
  port_.BankPortDcb = timed;
  fd_ = fd;
  return BankOutcome::Ok;
}

BankOutcome BankTerminalLink::OpenBankPort() { return OpenAndConfigure(kBankPaymentBaud, kBankReadTimeoutMs); }

bool BankTerminalLink::TestOpen(const QString& name, int baud) {
  // The tested name stays in the record, so a later OpenBankPort uses it unless it is set again.
  port_.BankPortName = name.startsWith(QLatin1String("\\\\.\\")) ? name.mid(4) : name;
  const bool ok = OpenAndConfigure(baud, kBankTestReadTimeoutMs) == BankOutcome::Ok;
  CloseBankPort();
  return ok;
}

// fd_ doubles as the open flag. Resetting it makes a repeated call do nothing, which Fail and the
// destructor rely on.
void BankTerminalLink::CloseBankPort() {
  if (fd_ < 0) return;
  calls_->Close(fd_);
  fd_ = -1;
}

// Up to count bytes: the first within firstByteWaitMs, the rest within one read
// time-out of it. Every empty slice of the wait goes by the callback.
BankTerminalLink::Read BankTerminalLink::ReadBytes(size_t count, int firstByteWaitMs) {
  platform::Clock& clock = platform::CurrentClock();
  Read read;
  int64_t deadline = clock.NowMs() + clock.TimeoutMs(firstByteWaitMs);
  std::array<char, kBankReplyBufferSize> chunk{};
  while (read.bytes.size() < count) {
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, clock.TimeoutMs(kWaitSliceMs))));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      // The callback runs in the middle of an exchange, so it must not start another one or close
      // this link.
      if (onWait_) onWait_();
      continue;
    }
    // Input is looked at before a hang-up: bytes that arrived before the device went are still
    // read, and only a wake-up without input counts as lost.
    if (ready < 0 || !(p.revents & POLLIN)) {
      read.lost = true;
      break;
    }
    // Asking for no more than is missing leaves the bytes of the next part, such as the body after
    // its length, for the next call.
    const size_t want = std::min(chunk.size(), count - read.bytes.size());
    const ssize_t n = ::read(fd_, chunk.data(), want);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // Zero bytes after poll reported input means the line hung up.
    if (n <= 0) {
      read.lost = true;
      break;
    }
    // Moves the deadline once, at the first bytes. A wait of 180000 ms for a card then leaves
    // 20000 ms for the rest, and later bytes do not extend it.
    if (read.bytes.empty()) deadline = clock.NowMs() + clock.TimeoutMs(kBankReadTimeoutMs);
    read.bytes.append(chunk.data(), static_cast<size_t>(n));
  }
  return read;
}

BankOutcome BankTerminalLink::ReadAcknowledge(int firstByteWaitMs) {
  const Read ack = ReadBytes(kAcknowledge.size(), firstByteWaitMs);
  if (ack.bytes.size() < kAcknowledge.size()) {
    if (ack.lost) return BankOutcome::PortLost;
    return ack.bytes.empty() ? BankOutcome::TerminalSilent : BankOutcome::NoAcknowledge;
  }
  // Only the last byte counts.
  return ack.bytes[2] == kAckByte ? BankOutcome::Ok : BankOutcome::NoAcknowledge;
}

BankOutcome BankTerminalLink::ReadMessage(std::string& payload, int firstByteWaitMs) {
  const Read length = ReadBytes(2, firstByteWaitMs);
  if (length.bytes.size() < 2) {
    if (length.lost) return BankOutcome::PortLost;
    return length.bytes.empty() ? BankOutcome::TerminalSilent : BankOutcome::CutShort;
  }
  // The casts keep bytes from 80h up positive. 03h E8h gives 1000, the largest length accepted;
  // 03h E9h is already BadLength. A length of zero reads nothing and gives an empty payload.
  const size_t n = static_cast<unsigned char>(length.bytes[0]) * 256u + static_cast<unsigned char>(length.bytes[1]);
  if (n > kBankReplyBufferSize) return BankOutcome::BadLength;
  const Read body = ReadBytes(n, kBankReadTimeoutMs);
  if (body.bytes.size() < n) return body.lost ? BankOutcome::PortLost : BankOutcome::CutShort;
  payload = body.bytes.substr(0, body.bytes.find('\0'));
  return BankOutcome::Ok;
}

bool BankTerminalLink::WriteAll(std::string_view bytes) {
  platform::Clock& clock = platform::CurrentClock();
  // One deadline for the whole message, looked at only when the port takes nothing; a partial
  // write does not renew it.
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(kBankWriteTimeoutMs);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0) return false;
    pollfd p{fd_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, clock.TimeoutMs(kWaitSliceMs))));
  }
  return true;
}

// Builds a fresh result, so card texts already read do not reach the caller of a failed purchase.
CardPurchaseResult BankTerminalLink::Fail(BankOutcome outcome, std::string refusedTag) {
  CloseBankPort();
  CardPurchaseResult result;
  result.Outcome = outcome;
  result.RefusedTag = std::move(refusedTag);
  return result;
}

CardPurchaseResult BankTerminalLink::RunCardPurchase(const QString& amountText, CardLines lines) {
  if (fd_ < 0) return Fail(BankOutcome::BadHandle);
  const std::optional<std::string> amount = TerminalAmount(amountText);
  if (!amount) return Fail(BankOutcome::BadAmount);

  // Opening: request, acknowledge, the card's reply (the customer may take a while).
  if (!WriteAll(kOpeningRequest)) return Fail(BankOutcome::WriteFailed);
  if (BankOutcome o = ReadAcknowledge(kBankReadTimeoutMs); o != BankOutcome::Ok) return Fail(o);
  std::string opening;
  if (BankOutcome o = ReadMessage(opening, kBankCardWaitMs); o != BankOutcome::Ok) return Fail(o);
  if (!WriteAll(kAcknowledge)) return Fail(BankOutcome::WriteFailed);

  CardPurchaseResult result;
  result.EchoValue = TerminalFieldValue(opening, "00");
  result.CardNumberTail = TerminalFieldValue(opening, "01");
  result.CardInfoLine = TerminalFieldValue(opening, "02");
  result.CardLabel = TerminalFieldValue(opening, "04");
  // A refusal here comes before the amount is sent, so no purchase has been requested yet. With
  // LeftOut the texts are still returned, but unchecked.
  if (lines == CardLines::Printed) {
    for (const auto& [tag, value] : {std::pair{"04", &result.CardLabel}, {"01", &result.CardNumberTail},
                                     {"02", &result.CardInfoLine}}) {
      if (!SafeForRegister(*value)) return Fail(BankOutcome::UnsafeTerminalData, tag);
    }
  }

  // Purchase: request, acknowledge, the bank's reply.
  if (!WriteAll(TerminalMessage(PurchasePayload(result.EchoValue, *amount)))) return Fail(BankOutcome::WriteFailed);
  if (BankOutcome o = ReadAcknowledge(kBankCardWaitMs); o != BankOutcome::Ok) return Fail(o);
  std::string purchase;
  if (BankOutcome o = ReadMessage(purchase, kBankCardWaitMs); o != BankOutcome::Ok) return Fail(o);
  // Acknowledged before its content is judged, so a declined purchase is acknowledged as well.
  if (!WriteAll(kAcknowledge)) return Fail(BankOutcome::WriteFailed);

  result.TransactionId = TerminalFieldValue(purchase, "58");
  if (result.TransactionId.empty()) return Fail(BankOutcome::Declined);
  // Unlike the check of the card fields, this one follows the bank's reply: the outcome does not
  // mean that no purchase took place.
  if (!SafeForRegister(result.TransactionId)) return Fail(BankOutcome::UnsafeTerminalData, "58");
  result.Succeeded = true;
  result.Outcome = BankOutcome::Ok;
  // After a success the port is still open; CloseBankPort or the destructor ends it.
  return result;
}

bool TestOpenTerminalPort(BankTerminalPort& port, const QString& name, int baud) {
  return BankTerminalLink(port).TestOpen(name, baud);
}

}  // namespace sales

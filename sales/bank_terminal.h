// The bank POS terminal on a serial port of its own: the port record, the message frame
// and the card purchase. No widgets: every step ends in a typed outcome, and the caller
// shows BankOutcomeMessage() of it.
//
// Message, both ways:  LEN(2, high byte first)  payload(LEN)
//   opening request   00 01 12
//   acknowledge       00 01 06
//   purchase request  LEN 02 "00=" echo 1C "03=S" 1C "05=" amount 1C "52=980" 1C "53=UAH" 1C "61=1"
//   replies           LEN fields: "TT=value" joined by 1C
#pragma once

#include <termios.h>

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sales {

// The terminal's port record, kept by the fiscal receipt window: its name, and what the
// last open (the payment's or the main window's port test) recorded.
struct BankTerminalPort {
  // Time-outs in ms: read interval, read total multiplier and constant, write total
  // multiplier and constant.
  struct Timeouts {
    int readInterval = 0;
    int readTotalMultiplier = 0;
    int readTotalConstant = 0;
    int writeTotalMultiplier = 0;
    int writeTotalConstant = 0;
  };

  int BankPortHandle = -1;      // the handle of the last open; -1 when it failed
  termios BankPortDcb{};        // the port's settings as last read and set
  int BankPortError = 0;        // the system's error code after a failed open
  bool BankPortResult = false;  // result of the last settings call
  Timeouts BankPortTimeouts;
  QString BankPortName;         // the device's name
};

enum class BankOutcome {
  Ok,
  BadHandle,              // the port could not be opened
  GetCommStateFailed,     // its settings could not be read
  SetCommStateFailed,     // 9600 8N1 could not be set
  SetCommTimeoutsFailed,  // the time-outs could not be set
  BadAmount,              // the amount is no number or negative: nothing was sent
  WriteFailed,            // a message did not leave within its time-out
  NoAcknowledge,          // an acknowledge missing or not ending in 06h
  TerminalSilent,         // the terminal said nothing within the wait's bound
  BadLength,              // a message announced more than the reply buffer holds
  CutShort,               // a message ended before its announced length
  PortLost,               // the device went away during the exchange
  Declined,               // the purchase reply carries no transaction id
  UnsafeTerminalData,     // a text for the register holds ';' or a control byte
};

// The message the user gets for an outcome; refusedTag names the field of an
// UnsafeTerminalData outcome. Empty for Ok.
QString BankOutcomeMessage(BankOutcome outcome, std::string_view refusedTag = {});

// What the purchase gave; the texts are Windows-1251 and empty unless Succeeded.
struct CardPurchaseResult {
  bool Succeeded = false;
  std::string EchoValue;       // tag 00 of the opening reply
  std::string CardNumberTail;  // tag 01
  std::string CardInfoLine;    // tag 02
  std::string CardLabel;       // tag 04
  std::string TransactionId;   // tag 58 of the purchase reply
  BankOutcome Outcome = BankOutcome::NoAcknowledge;
  std::string RefusedTag;      // UnsafeTerminalData: the tag of the refused field
};

// Whether the card lines (tags 01, 02 and 04) go to the register after the purchase.
enum class CardLines { Printed, LeftOut };

inline constexpr int kBankPaymentBaud = 9600;
inline constexpr int kBankReadTimeoutMs = 20000;    // one read of the terminal
inline constexpr int kBankCardWaitMs = 180000;      // the terminal's silence while a card is awaited
inline constexpr int kBankWriteTimeoutMs = 5000;    // one message written
inline constexpr int kBankTestReadTimeoutMs = 5000; // the main window's port test
inline constexpr size_t kBankReplyBufferSize = 1000;

// The value of the field with this two-digit tag: the text after "TT=" up to the next
// 1Ch or the end. Only a field's start matches; the payload counts up to its first NUL.
// Empty when no field has the tag.
std::string TerminalFieldValue(std::string_view payload, std::string_view tag);

// The amount for the terminal: the payment amount as typed ('.' as separator) in kopecks,
// "12.5" is "1250". nullopt for no number or a negative one.
std::optional<std::string> TerminalAmount(const QString& amountText);

// A message: two length bytes, high byte first, then the payload (at most 65535 bytes).
std::string TerminalMessage(std::string_view payload);
// The purchase request's payload (type byte 02h first).
std::string PurchasePayload(std::string_view echoValue, std::string_view amount);

// The system calls behind the port's set-up; tests make one of them fail.
class BankPortCalls {
 public:
  virtual ~BankPortCalls() = default;
  // Exclusive read and write of an existing terminal device: a handle, or -1 with errno.
  virtual int Open(const std::string& path);
  virtual bool GetState(int handle, termios& state);
  virtual bool SetState(int handle, const termios& state);
  virtual bool SetTimeouts(int handle, const termios& state);
  virtual void Close(int handle);
};

// The terminal link over one port record. The port is open only within one payment.
class BankTerminalLink {
 public:
  explicit BankTerminalLink(BankTerminalPort& port, BankPortCalls* calls = nullptr);
  ~BankTerminalLink();
  BankTerminalLink(const BankTerminalLink&) = delete;
  BankTerminalLink& operator=(const BankTerminalLink&) = delete;

  // Called again and again while the link waits for the terminal (repaint, pump).
  void SetWaitCallback(std::function<void()> callback) { onWait_ = std::move(callback); }

  // Opens BankPortName at 9600 8N1 raw with the payment's time-outs. After a failure the
  // port is not open.
  BankOutcome OpenBankPort();
  // The opening and the purchase exchange on the open port. Any failure closes the port;
  // nothing is sent for an amount TerminalAmount() refuses. Card fields that are to be
  // printed are checked before the purchase request goes out, the transaction id after
  // the purchase reply.
  CardPurchaseResult RunCardPurchase(const QString& amountText, CardLines lines = CardLines::Printed);
  void CloseBankPort();
  bool IsOpen() const { return fd_ >= 0; }

  // The main window's test of a port: opens name at baud 8N1 with its own time-outs and
  // closes it again. True when the open and the time-outs succeeded; the record keeps
  // what each step gave.
  bool TestOpen(const QString& name, int baud);

 private:
  struct Read;
  BankOutcome OpenAndConfigure(int baud, int readTimeoutMs);
  Read ReadBytes(size_t count, int firstByteWaitMs);
  BankOutcome ReadMessage(std::string& payload, int firstByteWaitMs);
  BankOutcome ReadAcknowledge(int firstByteWaitMs);
  bool WriteAll(std::string_view bytes);
  CardPurchaseResult Fail(BankOutcome outcome, std::string refusedTag = {});

  BankTerminalPort& port_;
  BankPortCalls* calls_;
  int fd_ = -1;
  std::function<void()> onWait_;
};

// The main window's port test on a record (see BankTerminalLink::TestOpen).
bool TestOpenTerminalPort(BankTerminalPort& port, const QString& name, int baud);

}  // namespace sales

// The register link: one object holding the whole link state (sequence counter, ready
// and abort flags, retry and wait counts, the last request, the reply reader and record,
// the protocol log and the transports). The program has one instance, reached through
// TheLink(); the free functions below act on it. Tests make their own Link objects and
// may install one as the current link with ScopedLink.
//
// Everything runs on the user-interface thread, one exchange at a time.
#pragma once


#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "link/link_host.h"
#include "link/transport.h"

namespace qzlink {

struct TReply;
class ProtocolLog;
class SerialTransport;

// Why the link refused a request before anything was sent.
enum class Refusal {
  None,
  DataTooLong,  // the data text is longer than kMaxRequestData Windows-1251 bytes
  PasswordLost,  // a request the program filled in has an empty password field while the
                 // kept default password cannot be opened
};

// The message for a refusal (Windows-1251 bytes; empty for Refusal::None).
std::string RefusalText(Refusal refusal);

// How a request's data text was made: filled in by the program (an empty password field
// there stands for the default password), or written whole by the engineer.
enum class DataKind { Filled, WrittenWhole };

class Link {
 public:
  explicit Link(LinkHost* host = nullptr);
  // An open serial port is closed with its session-end line, as ClosePort does.
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // The connection settings and the way to reach the user (owned by the caller).
  void SetHost(LinkHost* host);
  LinkHost* Host() const;

  // The transports of connection kinds 2 (USB) and 3 (relay); owned by the caller,
  // nullptr for none. Kind 1 is the link's own serial transport.
  void SetUsbTransport(Transport* transport);
  void SetRelayTransport(Transport* transport);
  Transport* UsbTransport() const;
  Transport* RelayTransport() const;
  SerialTransport& Serial();

  // Sends one command with its data text (parameters each ended by ';', the access
  // password first), resending on silence up to RetryCount times. Returns the reply
  // record, or nullptr when the exchange was aborted, no link is open (the user was
  // told; nothing was sent) or the request was refused (LastRefusal() then says why;
  // nothing was sent).
  TReply* SendCommand(int code, std::string_view data);
  // The same for a data text the engineer wrote whole (script lines): it goes as
  // written, refused only when too long for a frame.
  TReply* SendCommandAsWritten(int code, std::string_view data);
  // One attempt: 0 ran to its end (also after a relay reopen); -1 not ready, wrong or
  // unconnected transport (nothing recorded or sent), transport failure or refused
  // request. An attempt that got no fresh reply leaves StatusTimeout in the record.
  int Exchange(int code, std::string_view data);
  // Sends the last request again, as it went; newSeq 0 repeats its sequence byte, any
  // other value takes the next one. nullptr while the link is not ready.
  TReply* ResendLastCommand(int newSeq);
  // Writes the local-access frame (88h, counter 20 set to 0) on the serial port without
  // reading a reply. 1 when the USB lamp is lime (nothing sent); -1 when the default
  // password makes the data text too long for a frame (nothing sent); else 0. With no
  // serial port open nothing is recorded, counted or logged.
  int SendLocalAccessFrame();
  bool SetReady(bool ready);
  int SetRetryCount(int count);
  int GetWaitCount() const;

  // Opens the serial port (a terminal device under /dev) at the given rate: a handle
  // (non-negative) or -1. ClosePort: non-zero when a port was closed.
  int OpenPort(std::string_view name, int baud);
  int ClosePort();

  // The protocol log: session start (empty head), session end (empty body), or an
  // entry (comment line with the head, then the body line).
  void WriteLog(std::string_view head, std::string_view body);
  void SetLogFile(std::string_view name);

  // The reply record overwritten by every exchange.
  TReply& Record();

  // The wrappers' shared request buffer (the data text of the last wrapper that sent).
  std::string& RequestBuffer();

  bool LinkReady() const;
  bool LinkAbort() const;
  int RetryCount() const;
  uint8_t SeqCounter() const;
  uint8_t SeqPrev() const;
  int LastCommand() const;
  const std::string& LastRequest() const;
  Refusal LastRefusal() const;
  ProtocolLog& Log();

 private:
  struct State;
  TReply* Send(int code, std::string_view data, DataKind kind);
  // Exchange for a request already found sendable on a ready link (SendCommand checks
  // it once for the attempt and its resends).
  int Attempt(int code, std::string_view data);
  Transport* ActiveTransport();
  void NoLinkError();
  bool ReadReply(Transport& transport);
  void LogReply(bool fresh);

  std::unique_ptr<State> d_;

};

// The program's link (or the one a ScopedLink installed).
Link& TheLink();
// Installs a link as the current one (nullptr: the program's own again).
void SetCurrentLink(Link* link);

// Makes a link current for the life of a scope.
class ScopedLink {
 public:
  explicit ScopedLink(Link* link) { SetCurrentLink(link); }
  ~ScopedLink() { SetCurrentLink(nullptr); }
  ScopedLink(const ScopedLink&) = delete;
  ScopedLink& operator=(const ScopedLink&) = delete;
};

// The program-wide operations, acting on TheLink().
TReply* SendCommand(int code, std::string_view data);
TReply* SendCommandAsWritten(int code, std::string_view data);
TReply* ResendLastCommand(int newSeq);
int SendLocalAccessFrame();
bool SetReady(bool ready);
int SetRetryCount(int count);
int GetWaitCount();
int OpenPort(std::string_view name, int baud);
int ClosePort();
void WriteLog(std::string_view head, std::string_view body);
void SetLogFile(std::string_view name);
Refusal LastRefusal();

}  // namespace qzlink

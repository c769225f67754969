#include "link/link.h"

#include "link/reply.h"

namespace link {

struct Link::State {
  LinkHost* host = nullptr;
  Transport* usb = nullptr;
  Transport* relay = nullptr;
  TReply record;
  TReply* lastReply = nullptr;
  std::string requestBuffer;
  std::string lastRequest;
};

std::string RefusalText(Refusal) { return {}; }

Link::Link(LinkHost* host) : d_(std::make_unique<State>()) { d_->host = host; }
Link::~Link() = default;
void Link::SetHost(LinkHost* host) { d_->host = host; }
LinkHost* Link::Host() const { return d_->host; }
void Link::SetUsbTransport(Transport* transport) { d_->usb = transport; }
void Link::SetRelayTransport(Transport* transport) { d_->relay = transport; }
Transport* Link::UsbTransport() const { return d_->usb; }
Transport* Link::RelayTransport() const { return d_->relay; }
TReply* Link::SendCommand(int, std::string_view) { return nullptr; }
int Link::Exchange(int, std::string_view) { return -1; }
TReply* Link::ResendLastCommand(int) { return nullptr; }
int Link::SendLocalAccessFrame() { return 0; }
bool Link::SetReady(bool ready) { return ready; }
int Link::SetRetryCount(int) { return 0; }
int Link::GetWaitCount() const { return 0; }
int Link::OpenPort(std::string_view, int) { return -1; }
int Link::ClosePort() { return 0; }
void Link::WriteLog(std::string_view, std::string_view) {}
void Link::SetLogFile(std::string_view) {}
TReply& Link::Record() { return d_->record; }
TReply* Link::LastReply() const { return d_->lastReply; }
void Link::SetLastReply(TReply* reply) { d_->lastReply = reply; }
std::string& Link::RequestBuffer() { return d_->requestBuffer; }
bool Link::LinkReady() const { return false; }
bool Link::LinkAbort() const { return false; }
int Link::RetryCount() const { return 4; }
uint8_t Link::SeqCounter() const { return 0; }
uint8_t Link::SeqPrev() const { return 0; }
int Link::LastCommand() const { return 0; }
const std::string& Link::LastRequest() const { return d_->lastRequest; }
Refusal Link::LastRefusal() const { return Refusal::None; }

namespace {
Link* g_current = nullptr;
}

Link& TheLink() {
  static Link program;
  return g_current ? *g_current : program;
}
void SetCurrentLink(Link* link) { g_current = link; }

TReply* SendCommand(int code, std::string_view data) { return TheLink().SendCommand(code, data); }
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

}  // namespace link

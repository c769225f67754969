/*
 * Puts a simulated register behind the program's links so that tests can connect the main window
 * to it. Over USB, a stub library passes written bytes to the register and its answers wait in a
 * packet queue for the reads. For the serial link a pseudo-terminal is opened in SetUp, and Start
 * must come after it because it puts that terminal's path into the port list; StartRelay adds a
 * local relay and runs Start itself.
 */
#include "connect_fixture.h"

#include <dlfcn.h>

#include <QTcpSocket>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "session/session_state.h"
#include "link/link.h"

namespace apptest {

// A failed load or lookup returns early; the destructor therefore tests both pointers.
UsbSim::UsbSim(sim::Register& reg) : reg_(reg) {
  handle_ = dlopen(QZ_USB_STUB_PATH, RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) return;
  using GetApi = const qzusb_api* (*)();
  auto get = reinterpret_cast<GetApi>(dlsym(handle_, "qzusb_get_api"));
  if (get == nullptr) return;
  api_ = get();
  api_->reset();
  api_->set_callbacks(&UsbSim::Write, &UsbSim::Read, nullptr, this);
}

UsbSim::~UsbSim() {
  // The reset comes before dlclose, as api_ points into the library.
  if (api_ != nullptr) api_->reset();
  if (handle_ != nullptr) dlclose(handle_);
}

int UsbSim::Write(void* user, const char* bytes, int size, int) {
  auto* self = static_cast<UsbSim*>(user);
  // Unread packets of the previous request are dropped, so reads return only answers to this
  // write.
  self->packets_.clear();
  for (const sim::Piece& piece : self->reg_.Feed(std::string_view(bytes, size)))
    if (!piece.bytes.empty()) self->packets_.push_back(piece.bytes);
  return size;
}

int UsbSim::Read(void* user, char* bytes, int size, int timeout) {
  auto* self = static_cast<UsbSim*>(user);
  if (self->packets_.empty()) {
    // The sleep keeps polling readers from spinning, yet is capped: a timeout of 1000 waits 20 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeout, 20)));
    return -ETIMEDOUT;
  }
  std::string& front = self->packets_.front();
  // A read never joins packets. With size 64, a 100-byte packet comes as 64 and then 36 bytes.
  const int n = std::min<int>(size, static_cast<int>(front.size()));
  std::memcpy(bytes, front.data(), n);
  front.erase(0, n);
  if (front.empty()) self->packets_.pop_front();
  return n;
}

void ConnectTest::SetUp() {
  MainWindowTest::SetUp();
  // Waits of 2 s last 100 ms: room for the simulator's threads to answer.
  clock_ = testsupport::SettlingClock(20);
  pty_ = std::make_unique<sim::PtyServer>(reg_);
  ASSERT_TRUE(pty_->ok());
}

void ConnectTest::TearDown() {
  // The program's ends close before the simulators behind them go.
  qzlink::ClosePort();
  if (Form1 != nullptr) Form1->ClientSocket1->abort();
  if (relay_) relay_->Stop();
  pty_.reset();
  MainWindowTest::TearDown();
}

void ConnectTest::Start(const QByteArray& extra) {
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=") + kPassword +
           "\r\n[Fiscal Printer]\r\nReply=0\r\n" + extra);
  CreateWindows();
  ShowAndActivate();
  presenter_->clear();
  // The activation refills this list, so the path is entered afterwards.
  Form1->ComboBox1->setEditText(QString::fromStdString(pty_->SlavePath()));
  Form1->ComboBox2->setCurrentText(QStringLiteral("9600"));
}

void ConnectTest::StartRelay(const QByteArray& extra) {
  relay_ = std::make_unique<sim::RelayServer>();
  ASSERT_TRUE(relay_->ok());
  relay_->Attach(reg_);
  Start(extra);
  Form1->SetRelayPort(relay_->Port());
  Form1->Edit1->setText(QStringLiteral("127.0.0.1"));
  Form1->Edit2->setText(QString::fromStdString(reg_.State().info.idDev));
}

std::vector<int> ConnectTest::Codes() const {
  std::vector<int> codes;
  for (const sim::Request& r : reg_.Requests()) codes.push_back(r.cmd);
  return codes;
}

QString ConnectTest::Status() const { return Form1->StatusText(); }

bool ConnectTest::Connected() const { return Form1->IsConnected(); }

}  // namespace apptest

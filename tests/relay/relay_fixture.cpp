/*
 * Sets up both ends of a relay connection for each test and supplies the steps the tests share.
 * SetUp needs the server running, since the host takes its port from it before the transport is
 * built. The register's 0x21 handler and ReplyTo both use FixedReply, so tests can predict a reply
 * byte for byte. The socket stays unconnected until a test calls ConnectAndAnnounce.
 */
#include "relay/relay_fixture.h"

#include <poll.h>
#include <sys/socket.h>

#include <chrono>

namespace relaytest {

namespace {
// QCoreApplication keeps references to argc and argv, so they must outlive it and cannot be
// locals.
int g_argc = 1;
char g_name[] = "test_relay";
char* g_argv[] = {g_name, nullptr};
QCoreApplication* g_app = nullptr;  // kept for the life of the process

sim::Reply FixedReply() {
  sim::Reply reply;
  reply.code = "0000";
  reply.data = "AB;";
  return reply;
}
}  // namespace

void RelayTest::SetUpTestSuite() {
  if (!QCoreApplication::instance()) g_app = new QCoreApplication(g_argc, g_argv);
}

void RelayTest::SetUp() {
  ASSERT_TRUE(server_.ok());
  scopedClock_ = std::make_unique<platform::ScopedClock>(&clock_);
  reg_.On(0x21, [](sim::Register&, const sim::Request&) { return FixedReply(); });
  server_.Attach(reg_);
  host_.port = server_.Port();
  transport_ = std::make_unique<qzlink::RelayTransport>(host_);
}

void RelayTest::TearDown() {
  host_.socket.abort();
  server_.Stop();
  scopedClock_.reset();
}

bool RelayTest::ConnectAndAnnounce() {
  host_.socket.connectToHost(host_.hostText, host_.port);
  if (!host_.socket.waitForConnected(kSettleMs)) return false;
  const QByteArray idDev = host_.idDevText.toLatin1().left(9);
  host_.socket.write(idDev);
  if (!host_.socket.waitForBytesWritten(kSettleMs)) return false;
  QByteArray answer;
  while (answer.size() < 5 && host_.socket.waitForReadyRead(kSettleMs)) answer += host_.socket.readAll();
  return answer == "Ready";
}

std::string RelayTest::ReplyTo(uint8_t seq, uint8_t cmd) const {
  return sim::BuildReply(seq, cmd, FixedReply());
}

bool RelayTest::WaitForIncoming(size_t n) {
  const int fd = static_cast<int>(host_.socket.socketDescriptor());
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSettleMs);
  std::vector<char> peek(n);
  while (std::chrono::steady_clock::now() < until) {
    // MSG_PEEK leaves the bytes queued for the transport to read or discard. With nothing waiting
    // recv gives -1, which the signed comparison treats as too few.
    if (::recv(fd, peek.data(), n, MSG_PEEK | MSG_DONTWAIT) >= static_cast<ssize_t>(n)) return true;
    pollfd pfd{fd, POLLIN, 0};
    ::poll(&pfd, 1, 5);
  }
  return false;
}

std::string RelayTest::FetchAll() {
  std::string bytes;
  uint8_t byte = 0;
  while (transport_->FetchByte(&byte)) bytes.push_back(static_cast<char>(byte));
  return bytes;
}

}  // namespace relaytest

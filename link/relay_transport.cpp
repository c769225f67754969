#include "link/relay_transport.h"

#include <QTcpSocket>
#include <algorithm>
#include <string>

#include "link/link_host.h"
#include "platform/clock.h"
#include "platform/cp1251.h"

namespace qzlink {

RelayTransport::RelayTransport(LinkHost& host) : host_(host) {}

bool RelayTransport::Active(QTcpSocket* socket) const {
  return socket != nullptr && socket->state() == QAbstractSocket::ConnectedState;
}

TransferOutcome RelayTransport::Transfer(std::string_view frame) {
  ResetRead();
  QTcpSocket* socket = host_.RelaySocket();
  if (!Active(socket)) return TransferOutcome::ReadReply;  // nothing is written
  // An earlier command's late answer must not pass for this one's.
  if (!DiscardWaiting(*socket)) return Reopen(*socket);

  std::string bytes(frame);
  bytes.push_back('\0');
  if (!WriteAll(*socket, bytes)) return Reopen(*socket);

  for (int series = 0; series < kFrameSeries; ++series) {
    const Wait wait = WaitSeries(*socket);
    if (wait == Wait::Fault) return Reopen(*socket);
    if (wait == Wait::Timeout) continue;
    if (!ReadAnswer(*socket)) return Reopen(*socket);
    if (rxCount_ > 0) break;
  }
  return TransferOutcome::ReadReply;
}

bool RelayTransport::FetchByte(uint8_t* byte) {
  if (rxIndex_ < rxCount_) {
    *byte = static_cast<uint8_t>(rxBuffer_[rxIndex_++]);
    return true;
  }
  ResetRead();
  return false;
}

void RelayTransport::ResetRead() {
  rxIndex_ = 0;
  rxCount_ = 0;
}

void RelayTransport::Purge() {
  ResetRead();
  QTcpSocket* socket = host_.RelaySocket();
  if (Active(socket)) DiscardWaiting(*socket);
}

// Throws away what the socket holds now; false when the peer has gone meanwhile.
bool RelayTransport::DiscardWaiting(QTcpSocket& socket) {
  socket.readAll();
  if (socket.waitForReadyRead(0)) socket.readAll();
  return Active(&socket);
}

// Writes every byte, waiting for the socket to take them for at most the stream's
// time-out in all; false on a socket fault or when the time runs out.
bool RelayTransport::WriteAll(QTcpSocket& socket, std::string_view bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  if (socket.write(bytes.data(), size) != size) return false;
  platform::Clock& clock = platform::CurrentClock();
  const int64_t deadline = clock.NowMs() + clock.TimeoutMs(kStreamTimeoutMs);
  while (socket.bytesToWrite() > 0) {
    const int64_t left = deadline - clock.NowMs();
    if (left <= 0 || !Active(&socket)) return false;
    socket.waitForBytesWritten(static_cast<int>(std::min<int64_t>(left, clock.TimeoutMs(kWaitStepMs))));
  }
  return Active(&socket);
}

// One wait for data. A close by the peer or a socket error is a fault.
RelayTransport::Wait RelayTransport::WaitForData(QTcpSocket& socket) {
  if (socket.bytesAvailable() > 0) return Wait::Data;
  if (!Active(&socket)) return Wait::Fault;
  if (socket.waitForReadyRead(platform::CurrentClock().TimeoutMs(kWaitStepMs))) return Wait::Data;
  if (socket.bytesAvailable() > 0) return Wait::Data;
  return Active(&socket) ? Wait::Timeout : Wait::Fault;
}

// Up to five waits; ends at the first that reports data.
RelayTransport::Wait RelayTransport::WaitSeries(QTcpSocket& socket) {
  for (int i = 0; i < kWaitsPerSeries; ++i) {
    const Wait wait = WaitForData(socket);
    if (wait != Wait::Timeout) return wait;
  }
  return Wait::Timeout;
}

// One read of up to 500 bytes into the receive buffer; false on a socket fault.
bool RelayTransport::ReadAnswer(QTcpSocket& socket) {
  std::fill(rxBuffer_.begin(), rxBuffer_.begin() + kReadSize, '\0');
  const qint64 n = socket.read(rxBuffer_.data(), kReadSize);
  if (n < 0) {
    ResetRead();
    return false;
  }
  rxIndex_ = 0;
  rxCount_ = static_cast<int>(n);
  return true;
}

// Reconnects to the host edit's text and announces the ID_DEV again. The attempt ends
// here without a reply whatever happens.
TransferOutcome RelayTransport::Reopen(QTcpSocket& socket) {
  ResetRead();
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
  socket.connectToHost(host_.RelayHostText(), host_.RelayPort());
  if (!socket.waitForConnected(platform::CurrentClock().TimeoutMs(kStreamTimeoutMs))) {
    if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
    return TransferOutcome::Reopened;
  }
  std::string idDev = platform::ToCp1251(host_.RelayIdDevText().left(kIdDevLength));
  idDev.resize(kIdDevLength, '\0');
  if (WriteAll(socket, idDev)) ReadAnnouncementAnswer(socket);
  return TransferOutcome::Reopened;
}

// Reads the relay's answer to the announcement without looking at it.
void RelayTransport::ReadAnnouncementAnswer(QTcpSocket& socket) {
  std::array<char, kReadSize> answer{};
  for (int series = 0; series < kReopenSeries; ++series) {
    const Wait wait = WaitSeries(socket);
    if (wait == Wait::Fault) return;
    if (wait == Wait::Timeout) continue;
    answer.fill('\0');
    if (socket.read(answer.data(), kReadSize) != 0) return;
  }
}

}  // namespace qzlink

#include "app/relay_handshake.h"

#include <QTcpSocket>
#include <array>
#include <cstring>

#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/format.h"

namespace app {

namespace {

bool Connected(const QTcpSocket& socket) { return socket.state() == QAbstractSocket::ConnectedState; }

bool WriteAll(QTcpSocket& socket, const std::string& bytes) {
  const auto size = static_cast<qint64>(bytes.size());
  if (socket.write(bytes.data(), size) != size) return false;
  int waitedMs = 0;
  while (socket.bytesToWrite() > 0 && Connected(socket) && waitedMs < kRelayStreamTimeoutMs) {
    socket.waitForBytesWritten(platform::CurrentClock().TimeoutMs(kRelayWaitMs));
    waitedMs += kRelayWaitMs;
  }
  return socket.bytesToWrite() == 0;
}

// Waits up to 2 s for data; true when data is there.
bool WaitForData(QTcpSocket& socket) {
  if (socket.bytesAvailable() > 0) return true;
  if (!Connected(socket)) return false;
  socket.waitForReadyRead(platform::CurrentClock().TimeoutMs(kRelayWaitMs));
  return socket.bytesAvailable() > 0;
}

// One read of up to 500 bytes: how many came; the answer is the text before the first
// zero byte.
qint64 ReadAnswer(QTcpSocket& socket, std::string& answer) {
  std::array<char, kRelayAnswerSize + 1> buffer{};
  const qint64 n = socket.read(buffer.data(), kRelayAnswerSize);
  answer = n > 0 ? std::string(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(n))) : std::string();
  return n;
}

}  // namespace

bool ValidIdDev(const QString& idDev) {
  if (idDev.size() != kRelayIdDevLength) return false;
  const std::optional<long long> value = platform::ParseIntStrict(idDev);
  return value.has_value() && *value >= 1;
}

bool ActivateRelaySocket(QTcpSocket& socket, const QString& host, quint16 port) {
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
  socket.connectToHost(host, port);
  if (socket.waitForConnected(platform::CurrentClock().TimeoutMs(kRelayStreamTimeoutMs))) return true;
  if (socket.state() != QAbstractSocket::UnconnectedState) socket.abort();
  return false;
}

RelayAttemptResult RelayAttempt(QTcpSocket& socket, const QString& idDev, const std::function<void()>& pump,
                                const std::function<bool()>& stopRequested) {
  RelayAttemptResult result;
  if (!Connected(socket)) return result;
  std::string bytes = platform::ToCp1251(idDev.left(kRelayIdDevLength));
  bytes.resize(kRelayIdDevLength, '\0');
  if (!WriteAll(socket, bytes)) return result;
  // A read that brings nothing in the first series goes on to the second at once; in
  // the second, the first read ends the attempt whatever it brings.
  for (int series = 0; series < 2; ++series) {
    for (int i = 0; i < kRelayWaitsPerSeries; ++i) {
      pump();
      if (stopRequested()) {
        result.stopped = true;
        return result;
      }
      if (!WaitForData(socket)) continue;
      if (ReadAnswer(socket, result.answer) > 0 || series == 1) return result;
      break;
    }
  }
  return result;
}

}  // namespace app

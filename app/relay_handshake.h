// The relay handshake's pieces that need no window: the ID_DEV check, the blocking
// connect of the client socket, and one announcement attempt with its waits.
#pragma once

#include <QString>
#include <functional>
#include <string>

class QTcpSocket;

namespace app {

inline constexpr int kRelayIdDevLength = 9;
inline constexpr int kRelayAttempts = 3;
inline constexpr int kRelayWaitMs = 2000;
inline constexpr int kRelayWaitsPerSeries = 5;
inline constexpr int kRelayStreamTimeoutMs = 60000;
inline constexpr int kRelayAnswerSize = 500;
inline constexpr const char* kRelayReady = "Ready";

// Exactly 9 characters that read as a 64-bit integer of at least 1.
bool ValidIdDev(const QString& idDev);

// Closes the socket if it is in use, then connects it to host:port and waits for the
// connection (at most the stream's time-out). False when it did not connect.
bool ActivateRelaySocket(QTcpSocket& socket, const QString& host, quint16 port);

// How one attempt ended.
struct RelayAttemptResult {
  bool stopped = false;  // the operator's stop request was seen
  std::string answer;    // what the server answered, up to its first zero byte
};

// One attempt: writes the 9 ID_DEV bytes and waits for the answer in two series of five
// waits, running window messages (`pump`) and checking `stopRequested` before each
// wait. An inactive socket ends the attempt at once with an empty answer.
RelayAttemptResult RelayAttempt(QTcpSocket& socket, const QString& idDev, const std::function<void()>& pump,
                                const std::function<bool()>& stopRequested);

}  // namespace app

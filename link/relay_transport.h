// The relay stream: frames to a register behind a relay server, over the main window's
// TCP client socket used in blocking mode.
//
// On the wire: each request frame followed by one zero byte; back come the register's
// reply bytes in one piece or several. After a socket fault the socket is reconnected
// and the 9 ID_DEV bytes are announced again; that answer is read and not examined.
#pragma once


#include <array>
#include <cstdint>
#include <string_view>

#include "link/transport.h"

class QTcpSocket;

namespace qzlink {

class LinkHost;

class RelayTransport : public Transport {
 public:
  static constexpr int kWaitStepMs = 2000;      // one wait for data
  static constexpr int kWaitsPerSeries = 5;     // a series ends at the first wait with data
  static constexpr int kFrameSeries = 2;        // series for a frame's answer
  static constexpr int kReopenSeries = 4;       // series for the answer after a reopen
  static constexpr int kStreamTimeoutMs = 60000;  // longest write or connect
  static constexpr int kReadSize = 500;         // every read asks for up to this much
  static constexpr int kRxBufferSize = 1000;
  static constexpr int kIdDevLength = 9;

  explicit RelayTransport(LinkHost& host);

  // Writes the frame and its zero byte, then waits for and reads the answer. A fault on
  // the socket reconnects it, announces the ID_DEV again and gives Reopened.
  TransferOutcome Transfer(std::string_view frame) override;
  // The next byte of the last read; never waits.
  bool FetchByte(uint8_t* byte) override;
  bool HasBuffered() const override { return rxIndex_ < rxCount_; }
  void ResetRead() override;
  // Drops the bytes of the last read and whatever is waiting on the socket.
  void Purge() override;

  int RxCount() const { return rxCount_; }
  int RxIndex() const { return rxIndex_; }

 private:
  enum class Wait { Data, Timeout, Fault };

  bool Active(QTcpSocket* socket) const;
  bool DiscardWaiting(QTcpSocket& socket);
  bool WriteAll(QTcpSocket& socket, std::string_view bytes);
  Wait WaitForData(QTcpSocket& socket);
  Wait WaitSeries(QTcpSocket& socket);
  bool ReadAnswer(QTcpSocket& socket);
  TransferOutcome Reopen(QTcpSocket& socket);
  void ReadAnnouncementAnswer(QTcpSocket& socket);

  LinkHost& host_;
  std::array<char, kRxBufferSize> rxBuffer_{};
  int rxCount_ = 0;
  int rxIndex_ = 0;
};

}  // namespace qzlink

// The reply record, the byte-by-byte reply reader and the reply parser.
//
// One attempt of the exchange goes:
//   reader.PrepareAttempt();                       // before the request is written
//   while (!reader.FrameEnded && ReadReplyByte(reader, record, transport, caption) == 1) {}
//   ... (repeated passes until LinkReady or 50 empty passes)
//   reader.FrameEnded = false;  transport.ResetRead();
//   ParseReply(reader, record, lastCommand, lastRequest);
//   reader.FinishAttempt();                        // LinkReady true, ReceivedLength 0
//
// All texts are Windows-1251 bytes held in std::string; every buffer is bounded and
// what does not fit is dropped. The record holds copies (no pointers into the reader),
// so a TReply can be copied and kept.
#pragma once


#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

#include "link/transport.h"

namespace qzlink {

// Limits of the record and of the reader.
inline constexpr std::size_t kMaxResultCode = 19;   // result code characters kept
inline constexpr std::size_t kMaxFields = 20;       // data fields kept
inline constexpr std::size_t kMaxReceived = 305;    // received bytes kept per attempt
inline constexpr std::size_t kMaxReplyData = 299;   // reply data bytes kept by the reader
inline constexpr std::size_t kMaxDataCopy = 256;    // bytes of TReply::Data
// A result code that runs past this many bytes without its ';' is no frame: the
// reader drops it and waits for the next SOH.
inline constexpr std::size_t kMaxResultCodeRun = kMaxReceived;

// The status word, TReply::Status: bytes C0..C3, C0 lowest, C3 the high byte.
// Link faults (C3):
inline constexpr uint32_t StatusBadChecksum = 0x01000000;  // received BCC differs from the sum
inline constexpr uint32_t StatusNak = 0x02000000;          // the register answered NAK
inline constexpr uint32_t StatusTimeout = 0x04000000;      // no complete reply in this attempt
// Register states (mapped from the raw status bytes of a good reply):
inline constexpr uint32_t StatusServiceMode = 0x00000001;           // S0 01h
inline constexpr uint32_t StatusDocBufferNearFull = 0x00000002;     // S0 02h
inline constexpr uint32_t StatusDateTimeNotSet = 0x00000004;        // S0 04h
inline constexpr uint32_t StatusPrinterFault = 0x00000008;          // S0 10h
inline constexpr uint32_t StatusReceiptPaperNearEnd = 0x00000010;   // S1 01h
inline constexpr uint32_t StatusControlTapeNearEnd = 0x00000020;    // S1 02h
inline constexpr uint32_t StatusReceiptPaperOut = 0x00000040;       // S1 04h
inline constexpr uint32_t StatusControlTapeOut = 0x00000080;        // S1 08h
inline constexpr uint32_t StatusCoverOpen = 0x00000100;             // S1 10h
inline constexpr uint32_t StatusReceiptStateBit0 = 0x00000200;      // S2 01h
inline constexpr uint32_t StatusReceiptStateBit3 = 0x00000400;      // S2 08h
inline constexpr uint32_t StatusReceiptReserve = 0x00000800;        // S2 20h
inline constexpr uint32_t StatusManualFeed = 0x00001000;            // S1 20h
inline constexpr uint32_t StatusFiscalMemoryNearFull = 0x00002000;  // S4 04h
inline constexpr uint32_t StatusClockNeedsCorrection = 0x00004000;  // S5 20h
inline constexpr uint32_t StatusSerialNumberSet = 0x00010000;       // S4 01h
inline constexpr uint32_t StatusIdDevSet = 0x00020000;              // S4 10h
inline constexpr uint32_t StatusDrawerClosed = 0x00040000;          // S5 01h
inline constexpr uint32_t StatusLowBattery = 0x00080000;            // S5 04h
inline constexpr uint32_t StatusFiscalMemoryFull = 0x00100000;      // S4 08h
inline constexpr uint32_t StatusReserve = 0x00200000;               // S5 02h
inline constexpr uint32_t StatusAlarm = 0x00400000;                 // S5 08h
inline constexpr uint32_t StatusShiftOpen = 0x00800000;             // S5 10h
inline constexpr uint32_t StatusRestartNeeded = 0x08000000;         // S0 20h
inline constexpr uint32_t StatusPersonalized = 0x10000000;          // S4 20h

// Bits of ReplyReader::LinkFaultFlags.
inline constexpr uint8_t kFaultChecksum = 0x01;
inline constexpr uint8_t kFaultNak = 0x04;
inline constexpr uint8_t kFaultEarlyEnd = 0x08;

// The reply record. The link owns one instance (ReplyRecord), overwritten by every
// attempt that reaches its reading loop. All texts are Windows-1251 copies.
struct TReply {
  int FieldCount = 0;          // data fields; 0 when the reply carried no data
  int Command = 0;             // command code of the request
  uint32_t Status = 0;         // the status word (C3 is the high byte)
  std::string CommandName;     // description of the request's command, or "Неверная команда"
  std::string Request;         // the request's data text
  std::string Data;            // the reply data as received, unsplit, without comma-rule commas
  std::string ErrorCode;       // the result code: the characters before the first ';' (<= 19)
  std::array<std::string, kMaxFields> Fields;  // entries at or past FieldCount are empty
  std::array<uint8_t, 6> StatusBytes{};        // raw S0..S5, bit 80h cleared
  std::string SentFrame;       // the request frame as built
  std::string ReceivedFrame;   // bytes delivered in the last attempt that delivered any,
                               // SYN left out, at most kMaxReceived
  std::vector<uint8_t> ReceivedFieldOf;  // per received byte: its data field (from 1), or 0

  // Field k, or empty text when k is outside 0..FieldCount-1.
  std::string_view Field(int k) const;
  bool Has(uint32_t statusBits) const { return (Status & statusBits) != 0; }
  // Byte i (0..3) of the status word.
  uint8_t StatusByte(int i) const { return static_cast<uint8_t>(Status >> (8 * i)); }
};

// The reader's state: one instance, owned by the link, kept across attempts.
// Members carry the names the exchange uses; buffers are fixed and bounded.
struct ReplyReader {
  int ReaderState = 0;          // 0 waiting for SOH .. 10 waiting for ETX
  uint8_t LastByte = 0;         // the byte most recently delivered, kept across attempts
  uint8_t ReaderCount = 0;      // position in the data, status or checksum
  uint8_t ReplyDataLength = 0;  // m = LEN - 30h of the current frame
  uint8_t ReplySeq = 0;         // SEQ - 20h of the current frame (for the protocol log)
  std::array<char, kMaxResultCode> ReplyCode{};
  std::size_t ReplyCodeLength = 0;
  std::array<char, kMaxReplyData> ReplyData{};
  std::size_t ReplyDataSize = 0;
  std::array<uint8_t, 6> RawStatus{};
  uint16_t FrameSum = 0;        // running sum of LEN..ENQ, kept to the checksum's 16 bits
  int32_t ReceivedBcc = 0;      // value of the four BCC characters
  std::size_t CodeRun = 0;      // bytes met in the result-code state of this frame
  bool LinkReady = false;       // during an attempt: the reply is complete (ETX or NAK met)
  uint8_t LinkFaultFlags = 0;   // kFaultChecksum, kFaultNak, kFaultEarlyEnd
  bool FrameEnded = false;      // the machine left state 10; stops the reading loop
  bool FrameStarted = false;    // an SOH arrived in this attempt
  int32_t SynCount = 0;         // SYN bytes received in this attempt
  int32_t ReceivedLength = 0;   // where the next byte goes in TReply::ReceivedFrame
  uint32_t StatusWork = 0;      // the status word being built
  // For each byte stored in TReply::ReceivedFrame in this attempt: the number (from 1)
  // of the reply data field it belongs to, 0 for a byte outside any frame's data or a
  // field separator. The protocol log masks secret fields by it.
  std::array<uint8_t, kMaxReceived> ReceivedField{};
  uint8_t DataField = 0;        // field number of the next data byte of the current frame
  int StoredAt = -1;            // where the byte being handled was stored; -1 not stored

  // Before the request is written: StatusWork, RawStatus, SynCount, LinkReady,
  // LinkFaultFlags, the collected data and FrameStarted start afresh.
  void PrepareAttempt();
  // After ParseReply: FrameEnded false, LinkReady true, ReceivedLength 0.
  void FinishAttempt();
  // Feeds one delivered byte to the machine (what ReadReplyByte does with a byte).
  // `source` is told of the frame end (OnFrameEnd); it may be null.
  void Feed(uint8_t b, TReply& reply, Transport* source);

  std::string_view Code() const { return {ReplyCode.data(), ReplyCodeLength}; }
  std::string_view Data() const { return {ReplyData.data(), ReplyDataSize}; }
};

// Fetches at most one byte from the transport and feeds it to the machine.
// 1: a byte was delivered and handled; 0: the transport had none. On an empty read
// the machine goes back to waiting for SOH when `usbCaptionDisconnect` (the USB link is
// up) unless the last byte was ETX, or else when the
// transport reports a device error. The caller checks the connection kind first.
int ReadReplyByte(ReplyReader& reader, TReply& reply, Transport& source, bool usbCaptionDisconnect);

// Judges the frame the reader collected and fills the record: status word, raw status
// bytes, result code, command name, request, data and fields (with the comma rule of
// commands 32h, 35h, 3Eh and 5Ah, by `lastCommand`). Returns the field count.
// An attempt whose reply did not run from an SOH of this attempt to its ETX never reads
// as a good reply: an end without such a frame gives StatusTimeout, an early ETX after
// an SOH gives StatusBadChecksum, and a NAK gives StatusNak together with StatusTimeout
// (no fresh reply came; the result code stays the previous one).
int ParseReply(ReplyReader& reader, TReply& reply, int lastCommand, std::string_view lastRequest);

// Splits a reply data text into fields by the reply rules (a trailing ';' dropped at
// each field start, a ';' at the very end starts nothing), at most kMaxFields; what
// follows the last kept field is dropped. Returns the count (0 for an empty text).
int SplitReplyFields(std::string_view text, std::array<std::string, kMaxFields>& fields);

// The comma rule applied to a reply data text of the given command.
std::string ApplyCommaRule(int command, std::string_view text);

}  // namespace qzlink

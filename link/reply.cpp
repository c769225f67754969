/*
 * Turns a byte stream into a reply record in two stages. Feed stores each byte other than SYN
 * while there is room and runs it through an eleven-state machine, whose handlers gather length,
 * code, data, status and checksum in ReplyReader. ParseReply then judges that state and writes the
 * status word, texts and fields into TReply. Part of the reader's state outlives an attempt, so
 * PrepareAttempt has to come before the first byte and FinishAttempt after ParseReply.
 */
#include "link/reply.h"

#include <algorithm>

#include "link/command_table.h"
#include "link/frame.h"

namespace qzlink {

namespace {

using Handler = void (*)(ReplyReader&, uint8_t, Transport*);

void Add(ReplyReader& r, uint8_t b) { r.FrameSum = static_cast<uint16_t>(r.FrameSum + b); }

// The sum restarts here and SOH itself stays out of it. Any other byte leaves the machine waiting,
// which is how it finds the next frame after a handler has given one up.
void WaitSoh(ReplyReader& r, uint8_t b, Transport*) {
  r.FrameSum = 0;
  if (b == kSoh) {
    r.FrameStarted = true;
    r.ReaderState = 1;
  } else {
    r.ReaderState = 0;
  }
}

// LEN is the data length plus 30h: 35h means 5 data bytes, 30h none. The largest value, FFh, gives
// 207, so one frame's data fits both ReplyData and the 8-bit ReaderCount.
void ReadLen(ReplyReader& r, uint8_t b, Transport*) {
  if (b < 0x30) {
    r.ReaderState = 0;
    return;
  }
  r.ReplyDataLength = static_cast<uint8_t>(b - 0x30);
  Add(r, b);
  r.ReaderState = 2;
}

void ReadSeq(ReplyReader& r, uint8_t b, Transport*) {
  if (b < 0x20) {
    r.ReaderState = 0;
    return;
  }
  r.ReplySeq = static_cast<uint8_t>(b - 0x20);
  Add(r, b);
  r.ReaderState = 3;
}

void ReadCmd(ReplyReader& r, uint8_t b, Transport*) {
  Add(r, b);
  r.ReaderCount = 0;
  r.ReplyDataSize = 0;
  r.ReplyCodeLength = 0;
  r.CodeRun = 0;
  r.DataField = 1;
  r.ReaderState = 4;
}

// The length from LEN does not cover the code or its ';', so only the separator leads on from
// here. A length of 0 skips the data state, which would otherwise take at least one byte.
// Characters past the 19 kept still enter the sum, or the checksum would not match.
void ReadCode(ReplyReader& r, uint8_t b, Transport*) {
  if (++r.CodeRun > kMaxResultCodeRun) {  // longer than any frame the record can hold
    r.ReaderState = 0;
    return;
  }
  Add(r, b);
  if (b == static_cast<uint8_t>(kSeparator)) {
    r.ReaderState = r.ReplyDataLength == 0 ? 6 : 5;
    return;
  }
  if (r.ReplyCodeLength < r.ReplyCode.size()) r.ReplyCode[r.ReplyCodeLength++] = static_cast<char>(b);
}

// For the data "AB;C" the received bytes are marked 1, 1, 0, 2: the separator raises DataField and
// keeps the 0 set by StoreReceived. StoredAt is -1 for a SYN or when the record is full, and then
// nothing is marked.
void ReadData(ReplyReader& r, uint8_t b, Transport*) {
  if (r.ReplyDataSize < r.ReplyData.size()) r.ReplyData[r.ReplyDataSize++] = static_cast<char>(b);
  if (b == static_cast<uint8_t>(kSeparator)) {
    if (r.DataField < UINT8_MAX) ++r.DataField;
  } else if (r.StoredAt >= 0) {
    r.ReceivedField[static_cast<std::size_t>(r.StoredAt)] = r.DataField;
  }
  Add(r, b);
  ++r.ReaderCount;
  if (r.ReaderCount >= r.ReplyDataLength) r.ReaderState = 6;
}

void ReadEot(ReplyReader& r, uint8_t b, Transport*) {
  if (b != kEot) {
    r.ReaderState = 0;
    return;
  }
  Add(r, b);
  r.ReaderCount = 0;
  r.ReaderState = 7;
}

void ReadStatus(ReplyReader& r, uint8_t b, Transport*) {
  if (r.ReaderCount < r.RawStatus.size()) r.RawStatus[r.ReaderCount] = b;
  ++r.ReaderCount;
  Add(r, b);
  if (r.ReaderCount >= r.RawStatus.size()) r.ReaderState = 8;
}

void ReadEnq(ReplyReader& r, uint8_t b, Transport*) {
  if (b != kEnq) {
    r.ReaderState = 0;
    return;
  }
  Add(r, b);
  r.ReaderCount = 0;
  r.ReceivedBcc = 0;
  r.ReaderState = 9;
}

// Each character is a hexadecimal digit plus 30h, so ten to fifteen come as 3Ah..3Fh, not as
// letters. The bytes 30h 31h 32h 3Ah build 0, 1, 18, 298 (012Ah).
void ReadBcc(ReplyReader& r, uint8_t b, Transport*) {
  r.ReceivedBcc = r.ReceivedBcc * 16 + (b - 0x30);
  ++r.ReaderCount;
  if (r.ReaderCount >= 4) r.ReaderState = 10;
}

// The frame is over whatever the byte is, but only a real ETX sets LinkReady; without it
// JudgeFrame reports a time-out.
void ReadEtx(ReplyReader& r, uint8_t b, Transport* source) {
  r.FrameEnded = true;
  if (source) source->OnFrameEnd();
  if (b == kEtx) r.LinkReady = true;
  r.ReaderState = 0;
}

// ReaderState indexes this table, so the order must agree with the state numbers the handlers
// assign, and kEtxState must stay the last index.
constexpr std::array<Handler, 11> kHandlers = {WaitSoh, ReadLen,    ReadSeq, ReadCmd, ReadCode, ReadData,
                                               ReadEot, ReadStatus, ReadEnq, ReadBcc, ReadEtx};
constexpr int kEtxState = 10;

void RunState(ReplyReader& r, uint8_t b, Transport* source) {
  if (r.ReaderState < 0 || r.ReaderState > kEtxState) r.ReaderState = 0;
  kHandlers[static_cast<std::size_t>(r.ReaderState)](r, b, source);
}

// FinishAttempt zeroes the length but leaves the text, so the first byte stored in the next
// attempt cuts the old frame away here.
void StoreReceived(ReplyReader& r, TReply& reply, uint8_t b) {
  r.StoredAt = -1;
  if (r.ReceivedLength < 0) r.ReceivedLength = 0;
  if (static_cast<std::size_t>(r.ReceivedLength) >= kMaxReceived) return;
  reply.ReceivedFrame.resize(static_cast<std::size_t>(r.ReceivedLength));
  reply.ReceivedFrame.push_back(static_cast<char>(b));
  r.ReceivedField[static_cast<std::size_t>(r.ReceivedLength)] = 0;
  r.StoredAt = r.ReceivedLength++;
}

// Raw status bit -> status word bit.
struct StatusMap {
  int rawByte;
  uint8_t rawBit;
  uint32_t status;
};

constexpr std::array<StatusMap, 25> kStatusMap = {{
    {0, 0x01, StatusServiceMode},        {0, 0x02, StatusDocBufferNearFull},
    {0, 0x04, StatusDateTimeNotSet},     {0, 0x10, StatusPrinterFault},
    {1, 0x01, StatusReceiptPaperNearEnd}, {1, 0x02, StatusControlTapeNearEnd},
    {1, 0x04, StatusReceiptPaperOut},    {1, 0x08, StatusControlTapeOut},
    {1, 0x10, StatusCoverOpen},          {2, 0x01, StatusReceiptStateBit0},
    {2, 0x08, StatusReceiptStateBit3},   {2, 0x20, StatusReceiptReserve},
    {1, 0x20, StatusManualFeed},         {4, 0x04, StatusFiscalMemoryNearFull},
    {5, 0x20, StatusClockNeedsCorrection}, {4, 0x01, StatusSerialNumberSet},
    {4, 0x10, StatusIdDevSet},           {5, 0x01, StatusDrawerClosed},
    {5, 0x04, StatusLowBattery},         {4, 0x08, StatusFiscalMemoryFull},
    {5, 0x02, StatusReserve},            {5, 0x08, StatusAlarm},
    {5, 0x10, StatusShiftOpen},          {0, 0x20, StatusRestartNeeded},
    {4, 0x20, StatusPersonalized},
}};

// Bits add up: S0 = 11h gives StatusServiceMode and StatusPrinterFault together, 00000009h.
uint32_t MapRawStatus(const std::array<uint8_t, 6>& raw) {
  uint32_t word = 0;
  for (const StatusMap& m : kStatusMap) {
    if (raw[static_cast<std::size_t>(m.rawByte)] & m.rawBit) word |= m.status;
  }
  return word;
}

// The link-fault part of the judgement; 0 for a good frame.
uint32_t JudgeFrame(ReplyReader& r) {
  if (!r.LinkReady) return StatusTimeout;
  // This also runs after a NAK, when both values may be left from an unfinished frame; the NAK
  // test comes first so that a mismatch then is not reported as a bad checksum.
  if (r.ReceivedBcc != r.FrameSum) r.LinkFaultFlags |= kFaultChecksum;
  // A NAK is an answer, but no fresh reply: the record must not read as the last one.
  if (r.LinkFaultFlags & kFaultNak) return StatusNak | StatusTimeout;
  // An end of frame without a frame begun in this attempt is no reply at all.
  if (!r.FrameStarted) return StatusTimeout;
  if (r.LinkFaultFlags & (kFaultChecksum | kFaultEarlyEnd)) return StatusBadChecksum;
  return 0;
}

}  // namespace

std::string_view TReply::Field(int k) const {
  if (k < 0 || k >= FieldCount || static_cast<std::size_t>(k) >= Fields.size()) return {};
  return Fields[static_cast<std::size_t>(k)];
}

// The result code is not cleared, so an attempt without a frame repeats the previous one; its data
// size of 0 yields no fields.
void ReplyReader::PrepareAttempt() {
  StatusWork = 0;
  RawStatus = {};
  SynCount = 0;
  LinkReady = false;
  LinkFaultFlags = 0;
  ReplyDataSize = 0;
  FrameStarted = false;
}

// Setting LinkReady before ParseReply has run would hide a time-out from JudgeFrame.
void ReplyReader::FinishAttempt() {
  FrameEnded = false;
  LinkReady = true;
  ReceivedLength = 0;
}

void ReplyReader::Feed(uint8_t b, TReply& reply, Transport* source) {
  LastByte = b;
  if (b == kSyn) {
    StoredAt = -1;
    ++SynCount;
    RunState(*this, b, source);
    return;
  }
  StoreReceived(*this, reply, b);
  // A NAK counts at any position, even inside data, and abandons the frame. FrameEnded is not set,
  // so the reading loop runs on until the transport is empty.
  if (b == kNak) {
    ReaderState = 0;
    LinkReady = true;
    LinkFaultFlags = kFaultNak;
    return;
  }
  // ETX forces the last state from wherever the machine is, so ReadEtx closes the frame and the
  // flag records that parts were missing. SOH likewise restarts the frame from any state.
  if (b == kEtx) {
    if (ReaderState != kEtxState) LinkFaultFlags = kFaultEarlyEnd;
    ReaderState = kEtxState;
  } else if (b == kSoh) {
    ReaderState = 0;
  }
  RunState(*this, b, source);
}

int ReadReplyByte(ReplyReader& reader, TReply& reply, Transport& source, bool usbCaptionDisconnect) {
  uint8_t b = 0;
  if (!source.FetchByte(&b)) {
    // Outside these cases a half-read frame survives an empty read, and a later pass can complete
    // it.
    if (usbCaptionDisconnect) {
      if (reader.LastByte != kEtx) reader.ReaderState = 0;
    } else if (source.DeviceError()) {
      reader.ReaderState = 0;
    }
    return 0;
  }
  reader.Feed(b, reply, &source);
  return 1;
}

// For 32h and 35h the text grows by one: "P12" becomes "P,12". For 3Eh the ninth character is
// overwritten: "01-02-24 10:30" becomes "01-02-24,10:30". For 5Ah only spaces among the first 20
// characters change.
std::string ApplyCommaRule(int command, std::string_view text) {
  std::string out(text);
  if (out.size() < 2) return out;
  switch (command) {
    case 0x32:
    case 0x35:
      out.insert(out.begin() + 1, ',');
      break;
    case 0x3E:
      if (out.size() > 8) out[8] = ',';
      break;
    case 0x5A:
      std::replace(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(20, out.size())), ' ',
                   ',');
      break;
    default:
      break;
  }
  return out;
}

// "A;B;;" loses one ';' on entry and the other once "A" is cut off, leaving "A" and "B". A lone
// ';' gives one empty field.
int SplitReplyFields(std::string_view text, std::array<std::string, kMaxFields>& fields) {
  for (std::string& f : fields) f.clear();
  if (text.empty()) return 0;
  auto dropTrailingSeparator = [&text] {
    if (!text.empty() && text.back() == kSeparator) text.remove_suffix(1);
  };
  dropTrailingSeparator();
  std::size_t count = 1;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != kSeparator) continue;
    if (count == kMaxFields) {  // no room for another field: the rest is dropped
      text = text.substr(0, i);
      break;
    }
    fields[count - 1].assign(text.substr(start, i - start));
    start = i + 1;
    ++count;
    dropTrailingSeparator();
  }
  fields[count - 1].assign(text.substr(start));
  return static_cast<int>(count);
}

int ParseReply(ReplyReader& reader, TReply& reply, int lastCommand, std::string_view lastRequest) {
  const uint32_t fault = JudgeFrame(reader);
  for (std::size_t i = 0; i < reply.StatusBytes.size(); ++i) {
    reply.StatusBytes[i] = static_cast<uint8_t>(reader.RawStatus[i] & 0x7F);
  }
  // A faulty frame may have delivered only some status bytes, so their bits enter the word only
  // when there is no fault; StatusBytes is filled either way.
  reader.StatusWork |= fault != 0 ? fault : MapRawStatus(reply.StatusBytes);
  const std::string_view data = reader.Data();
  reply.ErrorCode.assign(reader.Code());
  reply.Status = reader.StatusWork;
  const std::size_t received = std::min(reply.ReceivedFrame.size(), reader.ReceivedField.size());
  reply.ReceivedFieldOf.assign(reader.ReceivedField.begin(), reader.ReceivedField.begin() + static_cast<std::ptrdiff_t>(received));
  reply.CommandName = CommandName(lastCommand);
  reply.Request.assign(lastRequest);
  reply.Data.assign(data.substr(0, kMaxDataCopy));
  // The fields come from the reader's whole data, not from the shortened copy in Data, and only
  // they get the commas.
  reply.FieldCount = SplitReplyFields(ApplyCommaRule(lastCommand, data), reply.Fields);
  return reply.FieldCount;
}

}  // namespace qzlink

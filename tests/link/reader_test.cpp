// The reply reader fed with captured and simulator-built byte strings.
#include "link/reply.h"

#include <gtest/gtest.h>

#include "reply_harness.h"
#include "sim/simulator.h"

namespace {

using linktest::Bytes;
using linktest::MemorySource;
using linktest::ReplyBench;

// SOH, LEN, SEQ, CMD, the code "0000;", the data "AB;", EOT, six status bytes, ENQ, four checksum
// characters and ETX. LEN is 30h plus the data length, here 33h for three bytes. The bytes from
// LEN through ENQ add up to 537h, sent as "0537". Other tests cut and damage this string by index,
// so its layout must stay.
const std::string kExample = Bytes({0x01, 0x33, 0x21, 0x21, 0x30, 0x30, 0x30, 0x30, 0x3B, 0x41, 0x42, 0x3B, 0x04,
                                    0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x05, 0x30, 0x35, 0x33, 0x37, 0x03});

// Builds a frame with SEQ 21h. The default status bytes are 80h, which has the top bit set and no
// state bit, so a good reply reads with Status 0.
std::string Reply(std::string code, std::string data, std::array<uint8_t, 6> status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80},
                  uint8_t cmd = 0x21) {
  sim::Reply r;
  r.code = std::move(code);
  r.data = std::move(data);
  r.status = status;
  return sim::BuildReply(0x21, cmd, r);
}

TEST(ReplyReader, ReplyExample) {
  ReplyBench bench;
  EXPECT_EQ(bench.Attempt(kExample, 0x21, "0000;"), 1);
  const qzlink::TReply& r = bench.record;
  EXPECT_EQ(r.ErrorCode, "0000");
  EXPECT_EQ(r.Data, "AB;");
  EXPECT_EQ(r.Field(0), "AB");
  EXPECT_EQ(r.Status, 0u);
  EXPECT_EQ(r.Request, "0000;");
  EXPECT_EQ(r.ReceivedFrame, kExample);
  // The top bit of each raw 80h is dropped before the byte is stored, which leaves zeros.
  EXPECT_EQ(r.StatusBytes, (std::array<uint8_t, 6>{}));
  // SEQ 21h counted from 20h.
  EXPECT_EQ(bench.reader.ReplySeq, 1);
  EXPECT_EQ(bench.reader.SynCount, 0);
  EXPECT_TRUE(bench.reader.LinkReady);
  // The reader's own length is back at zero after the attempt, while the record keeps its copy of
  // the bytes.
  EXPECT_EQ(bench.reader.ReceivedLength, 0);
}

TEST(ReplyReader, SynBytesAreCountedAndNotKept) {
  ReplyBench bench;
  MemorySource source;
  source.Add("\x16\x16");
  // The empty read falls between SYN bytes, so the count has to carry on across it. A serial
  // source without a device error allows such a pause.
  source.Gap();
  source.Add("\x16");
  source.Add(kExample);
  bench.Attempt(source, 0x21);
  EXPECT_EQ(bench.reader.SynCount, 3);
  EXPECT_EQ(bench.record.ReceivedFrame, kExample);
  EXPECT_EQ(bench.record.Status, 0u);
  // The source is told of a frame end once, for the ETX; the SYN bytes do not count as one.
  EXPECT_EQ(source.frameEnds, 1);
}

TEST(ReplyReader, LinkFaults) {
  std::string badSum = kExample;
  badSum[23] = '8';  // last checksum character
  std::string earlyEnd = kExample.substr(0, 12) + "\x03";  // ETX in place of EOT
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t status;
  };
  // The wrong checksum reads "0538" against a sum of 537h. The cut frame stops after the second
  // status byte. Without an ETX in its place the attempt runs until the source stays empty, which
  // is a time-out and not a bad checksum.
  const Case cases[] = {
      {"nak", "\x15", qzlink::StatusNak | qzlink::StatusTimeout},
      {"silence", "", qzlink::StatusTimeout},
      {"checksum mismatch", badSum, qzlink::StatusBadChecksum},
      {"etx before the checksum", earlyEnd, qzlink::StatusBadChecksum},
      {"cut short", kExample.substr(0, 15), qzlink::StatusTimeout},
      {"byte other than etx after the checksum", kExample.substr(0, 24) + "x", qzlink::StatusTimeout},
  };
  for (const Case& c : cases) {
    ReplyBench bench;
    // A good reply comes first, so the fault has to replace a clean status left in the same
    // record.
    bench.Attempt(Reply("0000", "12;"), 0x21);
    bench.Attempt(c.bytes, 0x21);
    EXPECT_EQ(bench.record.Status, c.status) << c.name;
    EXPECT_FALSE(bench.record.Has(qzlink::StatusServiceMode)) << c.name;
  }
}

TEST(ReplyReader, NakKeepsThePreviousResultCode) {
  ReplyBench bench;
  bench.Attempt(Reply("0107", "5;"), 0x21);
  // The count falls to 0 although the reply before it had one field. Since the old code stays in
  // the record, Status must be looked at before ErrorCode.
  EXPECT_EQ(bench.Attempt("\x15", 0x21), 0);
  // No fresh reply: a time-out for every judge, though the code is still the last one.
  EXPECT_EQ(bench.record.Status, qzlink::StatusNak | qzlink::StatusTimeout);
  EXPECT_EQ(bench.record.ErrorCode, "0107");
  EXPECT_EQ(bench.record.ReceivedFrame, "\x15");
}

TEST(ReplyReader, BadChecksumStillFillsTheRecordButMapsNoState) {
  std::string frame = Reply("0000", "7;8;", {0x81, 0x90, 0x80, 0x80, 0x80, 0x80});
  // Flips the low bit of the last checksum character, the one just before ETX.
  frame[frame.size() - 2] ^= 0x01;
  ReplyBench bench;
  EXPECT_EQ(bench.Attempt(frame, 0x21), 2);
  // 81h in S0 and 90h in S1 would otherwise set StatusServiceMode and StatusCoverOpen. With a bad
  // checksum they are found only as raw bits in StatusBytes.
  EXPECT_EQ(bench.record.Status, qzlink::StatusBadChecksum);
  EXPECT_EQ(bench.record.ErrorCode, "0000");
  EXPECT_EQ(bench.record.Field(1), "8");
  EXPECT_EQ(bench.record.StatusBytes[0], 0x01);
  EXPECT_EQ(bench.record.StatusBytes[1], 0x10);
}

// A frame end without a frame begun in the same attempt never reads as a good reply.
TEST(ReplyReader, StaleFrameEndReadsAsTimeout) {
  const std::string good = Reply("0000", "1;");
  struct Case {
    const char* name;
    std::string previous;
    std::string bytes;
  };
  const Case cases[] = {
      {"lone etx after a good reply", good, "\x03"},
      {"etx that completes a frame of the previous attempt", good.substr(0, good.size() - 1), "\x03"},
  };
  for (const Case& c : cases) {
    // Both attempts share one reader, so whatever the first leaves behind is there when the lone
    // ETX arrives.
    ReplyBench bench;
    bench.Attempt(c.previous, 0x21);
    bench.Attempt(c.bytes, 0x21);
    EXPECT_EQ(bench.record.Status, qzlink::StatusTimeout) << c.name;
  }
}

// An early ETX whose partial sum happens to equal the previous frame's checksum.
TEST(ReplyReader, EarlyEndWithMatchingSumIsStillBad) {
  ReplyBench bench;
  bench.Attempt(kExample, 0x21);  // leaves 537h as the received checksum
  // 30h + 21h + 21h + 4 * FFh + C9h = 537h
  const std::string cut = Bytes({0x01, 0x30, 0x21, 0x21, 0xFF, 0xFF, 0xFF, 0xFF, 0xC9, 0x03});
  bench.Attempt(cut, 0x21);
  // Confirms that the sums really do coincide; without this check the test could pass on an
  // ordinary mismatch. The status must come from the ETX arriving before the checksum field, not
  // from comparing sums.
  EXPECT_EQ(bench.reader.FrameSum, 0x537);
  EXPECT_EQ(bench.record.Status, qzlink::StatusBadChecksum);
}

TEST(ReplyReader, DroppedFramesWaitForTheNextSoh) {
  const std::string good = Reply("0000", "OK;");
  const std::size_t eot = good.find('\x04');
  // The frame ends with ENQ, four checksum characters and ETX, so ENQ is six from the end.
  const std::size_t enq = good.size() - 6;
  struct Case {
    const char* name;
    std::size_t at;
    char replacement;
  };
  // 2Fh and 1Fh are the first values below the allowed ranges, so these two cases hold the exact
  // lower limits for LEN and SEQ.
  const Case cases[] = {
      {"len below 30h", 1, '\x2F'}, {"seq below 20h", 2, '\x1F'}, {"missing eot", eot, 'x'}, {"missing enq", enq, 'x'},
  };
  for (const Case& c : cases) {
    std::string bad = good;
    bad[c.at] = c.replacement;
    {  // the dropped frame's own ETX ends the attempt early
      ReplyBench bench;
      bench.Attempt(bad, 0x21);
      // Unlike a lone ETX, which is a time-out, this one follows an SOH of the same attempt and so
      // reads as a bad checksum.
      EXPECT_EQ(bench.record.Status, qzlink::StatusBadChecksum) << c.name;
      EXPECT_EQ(bench.reader.LinkFaultFlags & qzlink::kFaultEarlyEnd, qzlink::kFaultEarlyEnd) << c.name;
    }
    {  // without its ETX, the next frame is read normally
      ReplyBench bench;
      // The rest of the damaged frame has no SOH in it and is skipped, so the good frame behind it
      // is read in the same attempt.
      bench.Attempt(bad.substr(0, bad.size() - 1) + good, 0x21);
      EXPECT_EQ(bench.record.Status, 0u) << c.name;
      EXPECT_EQ(bench.record.Field(0), "OK") << c.name;
    }
  }
}

TEST(ReplyReader, ReplyWithoutData) {
  ReplyBench bench;
  // Leaves two fields in the record, so that the empty reply has something to clear.
  EXPECT_EQ(bench.Attempt(Reply("0000", "a;b;"), 0x21), 2);
  const std::string empty = Reply("0302", "");
  EXPECT_EQ(static_cast<uint8_t>(empty[1]), 0x30);
  EXPECT_EQ(bench.Attempt(empty, 0x21), 0);
  EXPECT_EQ(bench.record.ErrorCode, "0302");
  EXPECT_EQ(bench.record.Data, "");
  EXPECT_EQ(bench.record.Status, 0u);
  // Field() gives an empty string past the count anyway, so the check after the loop looks at the
  // stored string itself.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(bench.record.Field(k), "") << k;
  EXPECT_EQ(bench.record.Fields[0], "");  // nothing stale left behind
}

TEST(ReplyReader, SilenceKeepsTheLastReceivedBytes) {
  ReplyBench bench;
  bench.Attempt(kExample, 0x21);
  bench.Attempt("", 0x21);
  EXPECT_EQ(bench.record.Status, qzlink::StatusTimeout);
  // ReceivedFrame is therefore no sign of a fresh reply; only the time-out in Status tells that
  // these bytes are old.
  EXPECT_EQ(bench.record.ReceivedFrame, kExample);
  // The next bytes replace them from the start.
  bench.Attempt("\x15", 0x21);
  EXPECT_EQ(bench.record.ReceivedFrame, "\x15");
}

TEST(ReplyReader, BoundsDropWhatDoesNotFit) {
  ReplyBench bench;
  // A 25-character result code: 19 kept, the sum still covers all.
  bench.Attempt(Reply(std::string(25, '7'), "1;"), 0x21);
  EXPECT_EQ(bench.record.ErrorCode, std::string(19, '7'));
  EXPECT_EQ(bench.record.Status, 0u);
  // 400 bytes before the frame: 305 kept, the frame is still read.
  ReplyBench flood;
  // The flood fills the store for received bytes before SOH arrives. The reader must go on feeding
  // the frame to its state machine even when it can no longer keep the bytes.
  flood.Attempt(std::string(400, 'x') + kExample, 0x21);
  EXPECT_EQ(flood.record.ReceivedFrame, std::string(qzlink::kMaxReceived, 'x'));
  EXPECT_EQ(flood.record.Field(0), "AB");
  // The longest data a LEN byte allows, with 00h bytes in it.
  std::string data(206, 'd');
  data[10] = '\0';
  data += ';';
  ReplyBench longest;
  longest.Attempt(Reply("0000", data), 0x21);
  EXPECT_EQ(longest.record.Status, 0u);
  EXPECT_EQ(longest.record.Data, data);
  EXPECT_EQ(longest.record.Field(0), data.substr(0, 206));
}

TEST(ReplyReader, StatusWordFromRawBits) {
  struct Case {
    int rawByte;
    uint8_t rawBit;
    uint32_t status;
  };
  // Each row sets raw bits in one status byte and expects the exact status word, so a bit that
  // also set a neighbour's flag would fail. The rows at the end give 0; for S3 that covers all
  // seven low bits at once.
  const Case cases[] = {
      {0, 0x01, qzlink::StatusServiceMode},         {0, 0x02, qzlink::StatusDocBufferNearFull},
      {0, 0x04, qzlink::StatusDateTimeNotSet},      {0, 0x10, qzlink::StatusPrinterFault},
      {1, 0x01, qzlink::StatusReceiptPaperNearEnd}, {1, 0x02, qzlink::StatusControlTapeNearEnd},
      {1, 0x04, qzlink::StatusReceiptPaperOut},     {1, 0x08, qzlink::StatusControlTapeOut},
      {1, 0x10, qzlink::StatusCoverOpen},           {2, 0x01, qzlink::StatusReceiptStateBit0},
      {2, 0x08, qzlink::StatusReceiptStateBit3},    {2, 0x20, qzlink::StatusReceiptReserve},
      {1, 0x20, qzlink::StatusManualFeed},          {4, 0x04, qzlink::StatusFiscalMemoryNearFull},
      {5, 0x20, qzlink::StatusClockNeedsCorrection}, {4, 0x01, qzlink::StatusSerialNumberSet},
      {4, 0x10, qzlink::StatusIdDevSet},            {5, 0x01, qzlink::StatusDrawerClosed},
      {5, 0x04, qzlink::StatusLowBattery},          {4, 0x08, qzlink::StatusFiscalMemoryFull},
      {5, 0x02, qzlink::StatusReserve},             {5, 0x08, qzlink::StatusAlarm},
      {5, 0x10, qzlink::StatusShiftOpen},           {0, 0x20, qzlink::StatusRestartNeeded},
      {4, 0x20, qzlink::StatusPersonalized},
      // Raw bits without a status bit.
      {0, 0x08, 0}, {0, 0x40, 0}, {1, 0x40, 0}, {2, 0x02, 0}, {2, 0x04, 0}, {2, 0x10, 0}, {2, 0x40, 0},
      {3, 0x7F, 0}, {4, 0x02, 0}, {4, 0x40, 0}, {5, 0x40, 0},
  };
  for (const Case& c : cases) {
    // The other bytes stay at 80h and add nothing to the status word.
    std::array<uint8_t, 6> raw{0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    raw[static_cast<std::size_t>(c.rawByte)] |= c.rawBit;
    ReplyBench bench;
    bench.Attempt(Reply("0000", "", raw), 0x21);
    EXPECT_EQ(bench.record.Status, c.status) << "S" << c.rawByte << " " << int(c.rawBit);
    // Raw bits that map to no status flag are still kept here, without the top bit: 80h | 08h is
    // stored as 08h.
    EXPECT_EQ(bench.record.StatusBytes[static_cast<std::size_t>(c.rawByte)], c.rawBit);
  }
}

TEST(ReplyReader, EmptyReads) {
  const std::string good = Reply("0000", "9;");
  struct Case {
    const char* name;
    bool usbCaption;
    bool deviceError;
    uint32_t status;  // of a frame split by one empty read
  };
  // Only a serial link without a device error may pause inside a frame. In the other two cases one
  // empty read spoils the frame although its remaining bytes still arrive.
  const Case cases[] = {
      {"serial, quiet gap", false, false, 0},
      {"serial, device error", false, true, qzlink::StatusBadChecksum},
      {"usb connected", true, false, qzlink::StatusBadChecksum},
  };
  for (const Case& c : cases) {
    ReplyBench bench;
    bench.usbCaption = c.usbCaption;
    MemorySource source;
    source.deviceError = c.deviceError;
    // Six bytes reach into the result code (SOH, LEN, SEQ, CMD and two of its characters), so the
    // gap falls in the middle of a field.
    source.Add(good.substr(0, 6));
    source.Gap();
    source.Add(good.substr(6));
    bench.Attempt(source, 0x21);
    EXPECT_EQ(bench.record.Status, c.status) << c.name;
  }
}

TEST(ReplyReader, SimulatorRepliesRoundTrip) {
  struct Case {
    std::string code;
    std::string data;
    int fields;
  };
  // The rows cover no data, bytes above 7Fh with an empty field between two others, and the
  // longest data of 207 bytes.
  const Case cases[] = {
      {"0000", "", 0},
      {"0000", "311224;1530;", 2},
      {"0C03", "", 0},
      {"0000", "\xD2\xE5\xF1\xF2;;1;", 3},
      {"0000", std::string(206, 'x') + ";", 1},
  };
  for (const Case& c : cases) {
    for (int cmd : {0x20, 0x80, 0xFC}) {
      ReplyBench bench;
      EXPECT_EQ(bench.Attempt(Reply(c.code, c.data, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, static_cast<uint8_t>(cmd)), cmd),
                c.fields)
          << c.data;
      // Status speaks of the link and the device state, so a reply with the code 0C03 still has
      // Status 0; a refused command shows only in ErrorCode.
      EXPECT_EQ(bench.record.Status, 0u);
      EXPECT_EQ(bench.record.ErrorCode, c.code);
      EXPECT_EQ(bench.record.Data, c.data);
    }
  }
}

}  // namespace

TEST(ReplyReader, HostileResultCodes) {
  const std::string good = Reply("0000", "9;");
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t status;
    std::string code;
  };
  // In the last row 10485760 bytes of FFh add up to 2673868800, more than a signed 32-bit integer
  // can hold (2147483647), so the reader cannot simply go on adding.
  const Case cases[] = {
      // A code longer than its room reads with its first 19 characters; the sum still covers all.
      {"25 characters", Reply(std::string(25, '7'), "9;"), 0, std::string(19, '7')},
      // Past anything a frame can hold the frame is dropped; the next SOH starts afresh.
      {"runs past any frame, then a reply", "\x01\x33\x21\x21" + std::string(400, '7') + ";" + good, 0, "0000"},
      // Ten megabytes without ';': the running sum stays defined, the attempt a time-out.
      {"frame start then 10 MB of FFh", std::string(1, '\x01').append(10u << 20, '\xFF'), qzlink::StatusTimeout, ""},
  };
  for (const Case& c : cases) {
    ReplyBench bench;
    bench.Attempt(c.bytes, 0x21);
    EXPECT_EQ(bench.record.Status, c.status) << c.name;
    // An empty code in the table means that the row makes no claim about ErrorCode; the length
    // limit below holds for every row.
    if (!c.code.empty()) {
      EXPECT_EQ(bench.record.ErrorCode, c.code) << c.name;
    }
    EXPECT_LE(bench.record.ErrorCode.size(), qzlink::kMaxResultCode) << c.name;
  }
}

TEST(ReplyReader, MarksTheDataFieldOfEveryStoredByte) {
  ReplyBench bench;
  const std::string frame = Reply("0000", "ab;;c;");
  // The second SOH stands where SEQ was due and starts a new frame, yet the two bytes before it
  // are stored too. Marks therefore count from the start of the stored bytes, not of the frame.
  const std::string bytes = "\x01\x31" + frame;  // a cut frame start first
  bench.Attempt(bytes, 0xBB);
  // The marks are matched to the bytes by index, so the stored bytes have to equal the input
  // before the loop reads them.
  ASSERT_EQ(bench.record.ReceivedFrame, bytes);
  std::string marks;
  for (std::size_t i = 0; i < bytes.size(); ++i) marks += static_cast<char>('0' + bench.reader.ReceivedField[i]);
  const std::size_t data = 2 + 9;  // the data start after SOH LEN SEQ CMD "0000;"
  // Each byte carries the number of its field, counted from 1, and a separator carries 0. The
  // second field is empty and has no byte, so the marks go from 1 straight to 3.
  EXPECT_EQ(marks.substr(data, 6), "110030");
  EXPECT_EQ(marks.substr(0, data), std::string(data, '0'));
  EXPECT_EQ(marks.substr(data + 6), std::string(bytes.size() - data - 6, '0'));
}

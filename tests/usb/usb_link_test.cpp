// The USB transport under the link: SendCommand over connection kind 2.
#include "link/link.h"
#include "link/reply.h"
#include "link/usb_transport.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <ostream>
#include <string>

#include "platform/clock.h"
#include "sim/simulator.h"
#include "usb_bridge.h"
#include "support/fake_link_host.h"

namespace {

constexpr uint8_t kCmd = 0x45;

// The main window while a USB connection is up.
class UsbHost : public testsupport::FakeLinkHost {
 public:
  UsbHost() {
    kind = 2;
    usbConnected = true;
    lamp = qzlink::LampColor::Lime;
    password = "0000";
  }
};

class UsbLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(bridge.ok());
    // Reads reply when a request arrives, so a test can change it after SetUp.
    reg.On(kCmd, [this](sim::Register&, const sim::Request&) { return reply; });
    link.SetUsbTransport(&usb);
    // With no retries by the link, the request counts in the tests come from a single attempt.
    link.SetRetryCount(0);
    // The link becomes ready through the callback given to usb, which ConnectUsb calls on success.
    ASSERT_FALSE(link.LinkReady());
    ASSERT_EQ(usb.ConnectUsb(), 1);
    ASSERT_TRUE(link.LinkReady());
  }

  sim::Reply reply{"0000", "12;OK;", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}};
  // Order matters: bridge refers to reg, and usb comes last so that it is destroyed first, while
  // link and the bridge's library are still there.
  sim::Register reg;
  usbtest::UsbBridge bridge{reg};
  platform::ScaledClock clock{1000};
  platform::ScopedClock scoped{&clock};
  UsbHost host;
  qzlink::Link link{&host};
  qzlink::UsbTransport usb{[this] { link.SetReady(true); }, usbtest::StubPath()};
};

struct LinkCase {
  const char* name;
  std::optional<sim::Fault::Kind> fault;
  std::string data;
};

// GoogleTest finds this by overload and prints the name instead of the raw bytes of the struct.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class UsbLinkReplyTest : public UsbLinkTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(UsbLinkReplyTest, SendCommandFillsTheRecord) {
  const LinkCase& c = GetParam();
  reply.data = c.data;
  if (c.fault) {
    sim::Fault f;
    f.kind = *c.fault;
    // Both counts are filled in whatever the kind, so one block serves the split reply and the
    // leading SYN bytes.
    f.pieces = 3;
    f.synCount = 4;
    f.pieceDelayMs = 0;
    reg.AddFault(f);
  }

  qzlink::TReply* record = link.SendCommand(kCmd, "0000;1;");

  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->Has(qzlink::StatusTimeout | qzlink::StatusNak | qzlink::StatusBadChecksum));
  EXPECT_EQ(record->ErrorCode, "0000");
  EXPECT_EQ(record->Data, c.data);
  ASSERT_EQ(reg.RequestCount(), 1u);
  EXPECT_EQ(record->SentFrame, reg.Requests()[0].frame);
  // Built with the sequence number taken from the recorded request, so the test does not depend on
  // how the link numbers frames. In the SynBytesFirst case it also shows that the leading SYN
  // bytes are not part of the record.
  EXPECT_EQ(record->ReceivedFrame, sim::BuildReply(reg.Requests()[0].seq, kCmd, reply));
  EXPECT_TRUE(link.LinkReady());
  EXPECT_TRUE(host.messages.empty());
}

// The explicit length 4 keeps the zero byte; built from the literal alone, the string would end
// after "A".
INSTANTIATE_TEST_SUITE_P(
    Replies, UsbLinkReplyTest,
    ::testing::Values(LinkCase{"OnePacket", std::nullopt, "12;OK;"},
                      LinkCase{"SeveralPackets", sim::Fault::Pieces, "12;OK;"},
                      LinkCase{"SynBytesFirst", sim::Fault::SynBefore, "12;OK;"},
                      LinkCase{"ZeroByteInsideTheData", std::nullopt, std::string("A\0B;", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UsbLinkTest, EleventhFailureLeavesTimeoutNotThePreviousReply) {
  // A good exchange first, so the record holds a reply that the failed one has to replace.
  ASSERT_NE(link.SendCommand(kCmd, "0000;1;"), nullptr);
  ASSERT_FALSE(link.Record().Has(qzlink::StatusTimeout));
  sim::Fault silence;
  silence.kind = sim::Fault::Silence;
  silence.count = -1;
  reg.AddFault(silence);
  // Forgets the good exchange, so the 11 requests counted below belong to the silent one.
  reg.ClearRequests();

  EXPECT_EQ(link.Exchange(kCmd, "0000;2;"), -1);

  EXPECT_TRUE(link.Record().Has(qzlink::StatusTimeout));
  EXPECT_FALSE(link.LinkReady());
  EXPECT_EQ(reg.RequestCount(), 11u);
  EXPECT_EQ(bridge.Counts().resets, 11);
}

}  // namespace

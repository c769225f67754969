// Connecting over USB through the stand-in libusb library, loaded by its name.
#include "connect_fixture.h"

#include "session/session_state.h"
#include "link/link.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

TEST_F(ConnectTest, UsbConnectIdentifiesTheRegister) {
  UsbSim usb(reg_);
  ASSERT_TRUE(usb.ok()) << QZ_USB_STUB_PATH;
  Start();
  clock_.reset();
  Form1->Button7->click();
  ASSERT_TRUE(Connected()) << presenter_->lastMessage().toStdString();
  EXPECT_EQ(Form1->ConnKind(), 2);
  // No serial port is open, so the local-access frame goes nowhere.
  EXPECT_EQ(Codes(), (std::vector<int>{0x28, 0x80}));
  EXPECT_EQ(Status(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:1.0,     QZ00000001."));
  EXPECT_EQ(Form1->Shape3->brushColor(), ui::clLime);
  EXPECT_EQ(Form1->Button7->text(), QStringLiteral("Отключить"));
  EXPECT_FALSE(Form1->Button3->isEnabled());
  EXPECT_GE(clock_.pausedMs(), 300);
  EXPECT_TRUE(presenter_->messages().isEmpty());

  // Disconnecting leaves the device alone.
  const int closes = usb.api().counts().closes;
  Form1->Button7->click();
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Form1->Shape3->brushColor(), ui::clYellow);
  EXPECT_EQ(Form1->Button7->text(), QStringLiteral("Подключить"));
  EXPECT_EQ(usb.api().counts().closes, closes);
}

TEST_F(ConnectTest, UsbWithoutARegisterStaysDisconnectedSilently) {
  UsbSim usb(reg_);
  ASSERT_TRUE(usb.ok());
  usb.api().set_registers(0);
  Start();
  Form1->Button7->click();
  EXPECT_FALSE(Connected());
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_EQ(Form1->Button7->text(), QStringLiteral("Подключить"));
  EXPECT_TRUE(Form1->Button7->isEnabled());
}

}  // namespace
}  // namespace apptest

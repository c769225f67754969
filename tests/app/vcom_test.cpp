// The register's virtual COM port: the scan at activation, the device search and the
// restart through the USB device's authorization, and the link after a restart.
#include "fixture.h"

#include <QDir>
#include <QFile>

#include "session/session_state.h"
#include "link/link.h"
#include "sim/simulator.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

// A file that cannot be opened gives "<missing>", which no attribute value can be confused with,
// so a comparison against "1" fails with a readable reason. Trimming lets the value match with or
// without a trailing newline.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("<missing>");
}

// Wraps the fake tree to see what the window did and when.
class WatchedTree : public platform::DeviceTree {
 public:
  // Only a reference is kept, so the wrapped tree has to outlive this object; the tests pass the
  // fixture's tree, which does.
  explicit WatchedTree(platform::DeviceTree& inner) : inner_(inner) {}
  std::optional<std::vector<platform::ClassDevice>> ClassDevices(const QString& className) override {
    // The status text is taken before the call is passed on, so each entry is what the window
    // showed while that look was still to be answered. Looks made while Form1 is null add an empty
    // string, which keeps the length of the list equal to the number of looks.
    statusAtLook.append(Form1 != nullptr ? Form1->StatusText() : QString());
    return inner_.ClassDevices(className);
  }
  platform::SwitchResult SetAuthorized(const QString& usbDevice, bool on) override {
    // Only the last part of the device path is kept, so an entry reads "1-1=0" for off and "1-1=1"
    // for on. It is added before the inner call, so an attempt that fails is listed as well.
    switches.append(QStringLiteral("%1=%2").arg(QDir(usbDevice).dirName()).arg(on ? 1 : 0));
    return inner_.SetAuthorized(usbDevice, on);
  }
  QStringList statusAtLook;
  QStringList switches;

 private:
  platform::DeviceTree& inner_;
};

// Results tell two misses apart: -1 means that a device stands at the index but does not match, -2
// that there is nothing to look at. Four devices are added, yet index 3 already gives -2 and
// ttyUSB0 is found at 2, so the virtual tty0 takes up no index.
TEST_F(MainWindowTest, DeviceSearchLooksAtOneIndexAtATime) {
  sysfs_.AddUsbTty("ttyACM0", "1a86", "7523", "Acme", "Serial Bridge");
  sysfs_.AddPlatformTty("ttyS0");
  sysfs_.AddVirtualTty("tty0");
  sysfs_.AddRegister("ttyUSB0");
  struct Case {
    int n;
    const char* className;
    const char* text;
    int result;
    const char* port;
  };
  // The wanted text may stop before the port or include it in parentheses, but then the port has
  // to agree: "(ttyACM0)" misses ttyUSB0 at index 2. Letter case counts. A class name holding a
  // path, "../tty", ends like an unknown class with -2.
  const Case cases[] = {
      {0, "tty", "STMicroelectronics Virtual COM Port", -1, ""},
      {1, "tty", "STMicroelectronics Virtual COM Port", -1, ""},
      {2, "tty", "STMicroelectronics Virtual COM Port", 0, "ttyUSB0"},
      {3, "tty", "STMicroelectronics Virtual COM Port", -2, ""},
      {2, "tty", "STMicroelectronics Virtual COM Port (ttyUSB0)", 0, "ttyUSB0"},
      {2, "tty", "STMicroelectronics Virtual COM Port (ttyACM0)", -1, ""},
      {2, "tty", "stmicroelectronics virtual com port", -1, ""},
      {0, "no-such-class", "STMicroelectronics Virtual COM Port", -2, ""},
      {0, "../tty", "STMicroelectronics Virtual COM Port", -2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " " << c.className << " " << c.text);
    const platform::VcomMatch match = platform::FindVcomDevice(Tree(), c.n, c.className, c.text);
    EXPECT_EQ(match.result, c.result);
    EXPECT_EQ(match.port, QString::fromLatin1(c.port));
  }
}

TEST_F(MainWindowTest, DeviceSearchNeedsTheRegistersIdentityAndANameThatFits) {
  // The right product text on another USB identity is not the register.
  sysfs_.AddUsbTty("ttyACM0", "1234", "5740", "STMicroelectronics", "Virtual COM Port");
  // A friendly name of 80 bytes or more reads as empty.
  sysfs_.AddUsbTty("ttyACM1", "0483", "5740", "STMicroelectronics", "Virtual COM Port " + QString(50, 'x'));
  // Both indexes give -1 and not -2, since the devices are listed and merely fail to match. For
  // ttyACM1 the manufacturer (18), a blank and the product text (67) already make 86 bytes, beyond
  // the limit of 79 that still reads as a name.
  for (int n : {0, 1})
    EXPECT_EQ(platform::FindVcomDevice(Tree(), n, "tty", "STMicroelectronics Virtual COM Port").result, -1);
}

// Text without an opening parenthesis followed by a closing one yields an empty port, so "Closed)
// before (open" gives nothing. With two pairs the first wins: "A (b) (c)" gives "b".
TEST(FriendlyName, PortBetweenTheFirstParentheses) {
  const std::pair<QString, QString> cases[] = {
      {"STMicroelectronics Virtual COM Port (ttyACM3)", "ttyACM3"},
      {"No parentheses", ""},
      {"Closed) before (open", ""},
      {"A (b) (c)", "b"},
  };
  for (const auto& [name, port] : cases) EXPECT_EQ(platform::PortFromFriendlyName(name), port) << name.toStdString();
}

// The scan stops at its first hit. The register stands at index 2, so there are three looks, with
// the step shown being the index plus one; ttyUSB1 carries the same identity but is not reached,
// and a fourth look would lengthen the list.
TEST_F(MainWindowTest, ScanFindsTheRegisterAsTheThirdPort) {
  sysfs_.AddUsbTty("ttyACM0", "1a86", "7523", "Acme", "Serial Bridge");
  sysfs_.AddPlatformTty("ttyS0");
  sysfs_.AddRegister("ttyUSB0");
  sysfs_.AddUsbTty("ttyUSB1", "0483", "5740", "STMicroelectronics", "Virtual COM Port");
  WatchedTree watched(Tree());
  // Put in place before the windows exist, so that their looks go through the watcher. Being
  // declared after the watcher, it is also destroyed before it.
  platform::ScopedDeviceTree scoped(&watched);
  CreateWindows();
  ShowAndActivate();
  EXPECT_EQ(watched.statusAtLook, (QStringList{"Тестирование USB устройств: Шаг 1", "Тестирование USB устройств: Шаг 2",
                                               "Тестирование USB устройств: Шаг 3"}));
  EXPECT_TRUE(Form1->StatusText().isEmpty());
  EXPECT_EQ(session::State().UsbVcpName, "ttyUSB0");
  // Finding the register at activation must not restart it: the scan only reads.
  EXPECT_TRUE(watched.switches.isEmpty());
}

// With two ports the scan looks at indexes 0 and 1 and learns from the third look that the list
// has ended, hence three looks for two devices.
TEST_F(MainWindowTest, ScanWithoutTheRegisterEndsAtTheEndOfTheList) {
  sysfs_.AddPlatformTty("ttyS0");
  sysfs_.AddPlatformTty("ttyS1");
  WatchedTree watched(Tree());
  platform::ScopedDeviceTree scoped(&watched);
  CreateWindows();
  // A name left from before shows that the scan itself clears it; without this line an empty name
  // at the end would prove nothing.
  session::State().UsbVcpName = "stale";
  Form1->FormActivate();
  EXPECT_EQ(watched.statusAtLook.size(), 3);
  EXPECT_TRUE(session::State().UsbVcpName.isEmpty());
  EXPECT_TRUE(Form1->StatusText().isEmpty());
}

TEST_F(MainWindowTest, RestartSwitchesTheDeviceOffAndOn) {
  sysfs_.AddPlatformTty("ttyS0");
  const QString usb = sysfs_.AddRegister("ttyACM0");
  WatchedTree watched(Tree());
  platform::ScopedDeviceTree scoped(&watched);
  CreateWindows();
  Form1->Button5Click();
  // The order matters as much as the two entries: off first, then on, so the device ends up
  // authorized, as the attribute read next confirms.
  EXPECT_EQ(watched.switches, (QStringList{"1-1=0", "1-1=1"}));
  EXPECT_EQ(ReadFile(usb + "/authorized"), "1");
  EXPECT_TRUE(presenter_->messages().isEmpty());
  // The name was not set by this test, so it comes from the program finding the port once the
  // device is back.
  EXPECT_EQ(session::State().UsbVcpName, "ttyACM0");
  EXPECT_TRUE(Form1->Button5->isEnabled());
  EXPECT_EQ(Form1->Shape1->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button3->text(), "Подключить");
}

TEST_F(MainWindowTest, RestartRefusedForLackOfRightsShowsEveryFailedStep) {
  const QString usb = sysfs_.AddRegister("ttyACM0");
  // An attribute that cannot be opened for writing, whoever runs the test.
  QFile::remove(usb + "/authorized");
  // A directory under the attribute's name makes opening for writing fail even for root, whom file
  // permissions would not stop.
  QDir().mkpath(usb + "/authorized");
  CreateWindows();
  Form1->Button5Click();
  // A failed open does not cut the sequence short: the write is still reported, and after a failed
  // switch-off the switch-on is tried too. That makes two messages for each half, in this order.
  EXPECT_EQ(presenter_->messages(), (QStringList{"Устройство не удалено (open authorized)!",
                                                 "Устройство не удалено (write authorized)!",
                                                 "Устройство не восстановлено (open authorized)!",
                                                 "Устройство не восстановлено (write authorized)!"}));
  // The device was never taken away, so the search still finds its port although every step
  // failed.
  EXPECT_EQ(session::State().UsbVcpName, "ttyACM0");
  EXPECT_EQ(Form1->Shape1->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button3->text(), "Подключить");
}

// The restart is bound to ttyACM0. A register on ttyACM1 is left alone without any message, even
// when its port is the remembered one, and the remembered name is cleared.
TEST_F(MainWindowTest, RestartLeavesAnotherPortsDeviceAlone) {
  const QString usb = sysfs_.AddRegister("ttyACM1");
  WatchedTree watched(Tree());
  platform::ScopedDeviceTree scoped(&watched);
  CreateWindows();
  session::State().UsbVcpName = "ttyACM1";
  Form1->Button5Click();
  EXPECT_TRUE(watched.switches.isEmpty());
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_TRUE(session::State().UsbVcpName.isEmpty());
}

TEST_F(MainWindowTest, AfterARestartTheSerialLinkIsShownClosed) {
  sysfs_.AddRegister("ttyACM0");
  sim::Register reg;
  sim::PtyServer server(reg);
  ASSERT_TRUE(server.ok());
  CreateWindows();
  Form1->FormActivate();
  Form1->ComboBox1->setEditText(QString::fromStdString(server.SlavePath()));
  // The link is opened directly and the window's state is then set by hand, so the test does not
  // depend on the connect button. A negative result means that the port did not open, and the rest
  // would be pointless.
  ASSERT_GE(qzlink::OpenPort(server.SlavePath(), 9600), 0);
  Form1->SetConnKind(1);
  Form1->SetIsConnected(true);
  Form2->StatusAvailable = true;
  // The setters alone do not bring the controls up to date here; this call does, and the assertion
  // after it makes sure that the test starts from a window shown as connected.
  Form1->SetControls();
  ASSERT_EQ(Form1->Button3->text(), "Отключить");

  Form1->Button5Click();
  EXPECT_EQ(qzlink::ClosePort(), 0);  // the restart closed it already
  EXPECT_FALSE(Form1->IsConnected());
  EXPECT_FALSE(Form2->StatusAvailable);
  EXPECT_EQ(Form1->Button3->text(), "Подключить");
  EXPECT_TRUE(Form1->Button3->isEnabled());
  EXPECT_TRUE(Form1->ComboBox1->isEnabled());
  EXPECT_FALSE(Form1->Button2->isEnabled());
  EXPECT_FALSE(Form1->Button8->isEnabled());
  EXPECT_EQ(Form1->Shape1->brushColor(), ui::clRed);
}

// The restart button appears only when the connected port equals the remembered one exactly: an
// empty remembered name matches nothing, and "ttyacm0" differs from "ttyACM0".
TEST_F(MainWindowTest, SerialConnectionOnTheVirtualPortShowsTheRestartButton) {
  struct Case {
    QString vcom;
    QString port;
    bool onVcp;
  };
  const Case cases[] = {{"ttyACM0", "ttyACM0", true}, {"", "ttyACM0", false}, {"ttyACM0", "ttyacm0", false}};
  CreateWindows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port.toStdString());
    session::State().UsbVcpName = c.vcom;
    Form1->ComboBox1->setEditText(c.port);
    Form1->SetConnKind(1);
    Form1->SetIsConnected(true);
    Form1->SetControls();
    EXPECT_EQ(Form1->OnUsbVcp(), c.onVcp);
    // The windows are not shown in this test, and a child of an unshown window is never visible in
    // Qt. isHidden() reports the button's own setting instead.
    EXPECT_EQ(Form1->Button5->isHidden(), !c.onVcp);
    // The same windows serve all cases, so each one ends disconnected and the next starts from the
    // same state.
    Form1->SetIsConnected(false);
    Form1->SetControls();
  }
}

}  // namespace
}  // namespace apptest

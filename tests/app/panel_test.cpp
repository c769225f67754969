// The connection panel: its shapes by connection state, the register's state, restart
// and storage-mode buttons, and the bank terminal's port test.
#include "connect_fixture.h"

#include <QAction>
#include <QMenu>

#include "sales/receipt_window.h"
#include "session/main_services.h"
#include "session/session_state.h"
#include "link/link.h"
#include "status/status_bytes.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

// Keeps the order of showing and skips records of other kinds, so a result can be compared with
// the exact list of modal windows expected. The names are object names such as "Form5".
std::vector<QString> ModalNames(const ui::ScriptedPresenter& presenter) {
  std::vector<QString> names;
  for (const ui::Shown& s : presenter.shown)
    if (s.kind == ui::Shown::Modal) names.push_back(s.caption);
  return names;
}

sim::Fault Silence() {
  // Value-initialised, so fields not set below are zero rather than indeterminate.
  sim::Fault fault{};
  fault.kind = sim::Fault::Silence;
  fault.count = -1;
  return fault;
}

// Each row starts from a fresh fixture, connects, and then disconnects to see that the flag and
// Button5 outlive the link.
TEST_F(ConnectTest, VirtualComFlagFollowsAnExactPortNameMatch) {
  struct Case {
    const char* name;
    // upper matters only together with sameName; without a matching name the session gets an empty
    // string.
    bool sameName, upper;
    bool onVcp;
  };
  const Case cases[] = {{"same name", true, false, true}, {"none found", false, false, false},
                        {"differs in case", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    const QString port = QString::fromStdString(pty_->SlavePath());
    // Set before the connect click, so that the connection compares this name with its port. The
    // upper-case row must fail that comparison, which shows it is case sensitive.
    session::State().UsbVcpName = c.sameName ? (c.upper ? port.toUpper() : port) : QString();
    Form1->Button3->click();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Form1->OnUsbVcp(), c.onVcp);
    EXPECT_EQ(Form1->Button5->isVisible(), c.onVcp);
    // A later disconnect keeps them.
    Form1->Button3->click();
    EXPECT_EQ(Form1->OnUsbVcp(), c.onVcp);
    EXPECT_EQ(Form1->Button5->isVisible(), c.onVcp);
    // The test framework calls SetUp before the body and TearDown after it. Calling them here in
    // the opposite order gives the next row a new fixture and leaves the last SetUp to be paired
    // with the framework's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, StorageModeButtonOnlyActsWhileShown) {
  struct Case {
    QByteArray usbVol;
    bool shown;
  };
  // The two settings differ only in the case of one letter: "Yes" shows the button and "yes" does
  // not.
  const Case cases[] = {{"[Communication]\r\nUSBvol=Yes\r\n", true}, {"[Communication]\r\nUSBvol=yes\r\n", false}};
  for (const Case& c : cases) {
    Start(c.usbVol);
    // Visibility is settled before any connection, whereas the enabled state is checked only once
    // connected.
    ASSERT_EQ(Form1->Button9->isVisible(), c.shown);
    Form1->Button3->click();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Form1->Button9->isEnabled(), c.shown);
    if (c.shown) {
      // Drops what the connection itself sent, so the single request expected below can only come
      // from the click.
      reg_.ClearRequests();
      Form1->Button9->click();
      ASSERT_EQ(reg_.Requests().size(), 1u);
      EXPECT_EQ(reg_.Requests()[0].cmd, 0x88);
      EXPECT_EQ(reg_.Requests()[0].data, std::string(kPassword) + ";3;1;");
      EXPECT_TRUE(presenter_->messages().isEmpty());
      // From here on the register answers 0x88 with an error, so the second click takes the
      // failure path.
      reg_.On(0x88, [](sim::Register& reg, const sim::Request&) { return sim::MakeReply(reg, {}, "0102"); });
      Form1->Button9->click();
      ASSERT_EQ(presenter_->messages().size(), 1);
      // Only the start of the message is fixed: its heading, a line break and a two-space indent.
      // The error text after it is left open.
      EXPECT_TRUE(presenter_->lastMessage().startsWith(QStringLiteral("Ошибка переключения режима:\n  ")));
      EXPECT_TRUE(Connected());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, RegisterStateButtonShowsTheStatusWindow) {
  Start();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  {
    // The lock covers just this block and is released before the click below makes the register
    // answer.
    auto lock = reg_.Lock();
    reg_.State().info.paymentTypeCount = 12;
    reg_.State().info.model = "Velkor KT-270";
  }
  // Cleared first, so that true afterwards can only have been set by the click.
  Form2->StatusAvailable = false;
  Form1->Button2->click();
  EXPECT_EQ(Status(), QStringLiteral("   Модель:Velkor KT-270,    Версия:1.0,     QZ00000001."));
  EXPECT_EQ(status::PaymentTypeCount(), 12);
  EXPECT_EQ(ModalNames(*presenter_), std::vector<QString>{QStringLiteral("Form5")});
  EXPECT_TRUE(Form2->StatusAvailable);
  EXPECT_TRUE(presenter_->messages().isEmpty());

  // An error code still shows the window, with the fields the reply lacks left empty.
  presenter_->clear();
  reg_.On(0x80, [](sim::Register& reg, const sim::Request&) { return sim::MakeReply(reg, {}, "0102"); });
  Form1->Button2->click();
  ASSERT_EQ(presenter_->messages().size(), 1);
  EXPECT_TRUE(presenter_->lastMessage().startsWith(QStringLiteral("Проверка состояния регистратора:\n  ")));
  // The labels stay while their values are empty, and the QZ before the number is missing too.
  EXPECT_EQ(Status(), QStringLiteral("   Модель:,    Версия:,     ."));
  // The count does not keep the 12 from the first reply: a reply without that field gives 10.
  EXPECT_EQ(status::PaymentTypeCount(), 10);
  EXPECT_EQ(ModalNames(*presenter_).size(), 1u);

  // A time-out or a reply that failed its checksum ends after the message: nothing is
  // taken from it.
  sim::Fault badChecksum{};
  badChecksum.kind = sim::Fault::BadChecksum;
  badChecksum.count = -1;
  // Both faults share one set of expectations, in contrast to the error code above, which still
  // opened the window.
  for (const sim::Fault& fault : {Silence(), badChecksum}) {
    SCOPED_TRACE(int(fault.kind));
    presenter_->clear();
    Form2->StatusAvailable = false;
    // The 5 and the text "before" are markers: they differ from what either reply above produced,
    // so an overwrite would be seen.
    status::SetPaymentTypeCount(5);
    session::SetMainStatusText(QStringLiteral("before"));
    // Removes the previous row's fault, so that only the one added next is in force.
    reg_.ClearFaults();
    reg_.AddFault(fault);
    Form1->Button2->click();
    EXPECT_EQ(presenter_->messages().size(), 1);
    EXPECT_TRUE(ModalNames(*presenter_).empty());
    EXPECT_EQ(status::PaymentTypeCount(), 5);
    EXPECT_EQ(Status(), QStringLiteral("before"));
    EXPECT_FALSE(Form2->StatusAvailable);
  }
}

TEST_F(ConnectTest, RestartButtonSendsTheRestartAndKeepsTheLink) {
  Start();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  reg_.ClearRequests();
  reg_.On(0xF3, [](sim::Register& reg, const sim::Request&) { return sim::MakeReply(reg); });
  Form2->StatusAvailable = false;
  Form1->Button8->click();
  // Exactly one command may go out; a state query or a new connection after the restart would add
  // codes to this list.
  ASSERT_EQ(Codes(), std::vector<int>{0xF3});
  EXPECT_EQ(Requests()[0].data, std::string(kPassword) + ";");
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_TRUE(Connected());
  EXPECT_TRUE(Form2->StatusAvailable);

  // Reset because the successful restart above left it true; it has to stay false when the
  // register does not answer.
  Form2->StatusAvailable = false;
  reg_.AddFault(Silence());
  Form1->Button8->click();
  ASSERT_EQ(presenter_->messages().size(), 1);
  EXPECT_TRUE(presenter_->lastMessage().startsWith(QStringLiteral("Перезагрузка регистратора:\n  ")));
  EXPECT_FALSE(Form2->StatusAvailable);
  // Even an unanswered restart leaves the connection up.
  EXPECT_TRUE(Connected());
}

TEST_F(ConnectTest, WithoutTheUsbLibraryTheUsbLampStaysRed) {
  WriteIni("[Fiscal Printer]\r\nReply=0\r\n");
  // The argument false creates the windows as if the USB library had not been found.
  CreateWindows(false);
  ShowAndActivate();
  Form1->ComboBox1->setEditText(QString::fromStdString(pty_->SlavePath()));
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  // The same button disconnects on its second click, and the lamp is read only after that.
  Form1->Button3->click();
  EXPECT_EQ(Form1->Shape3->brushColor(), ui::clRed);
  EXPECT_TRUE(Form1->Button7->isEnabled());
  EXPECT_EQ(Form1->Button7->text(), QStringLiteral("Подключить"));
}

TEST_F(ConnectTest, BankTerminalPortTestOpensOnlyATerminal) {
  Start("[Communication]\r\nTerminal=1\r\n");
  ASSERT_TRUE(Form1->GroupBox2->isVisible());
  // A reference, so each check below sees what the latest click left in the window's port.
  sales::BankTerminalPort& port = Form21->BankTerminalPort;

  Form1->ComboBox3->setEditText(QStringLiteral("no-such-port"));
  Form1->Button4->click();
  EXPECT_EQ(Form1->Shape2->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button4->text(), QStringLiteral("Подключить"));
  // A failed opening leaves both an error code and a negative handle.
  EXPECT_NE(port.BankPortError, 0);
  EXPECT_LT(port.BankPortHandle, 0);

  // A file under /dev that is no terminal is refused the same way.
  Form1->ComboBox3->setEditText(QStringLiteral("null"));
  Form1->Button4->click();
  EXPECT_EQ(Form1->Shape2->brushColor(), ui::clRed);

  // The last two characters are letters O, not zeros, so this is no valid speed although the port
  // itself exists.
  Form1->ComboBox4->setEditText(QStringLiteral("96OO"));
  Form1->ComboBox3->setEditText(QString::fromStdString(pty_->SlavePath()));
  Form1->Button4->click();
  // Messages are not cleared in this test, so a total of one also shows that the two failed
  // openings above changed the lamp without a message.
  EXPECT_EQ(presenter_->messages().size(), 1);
  EXPECT_EQ(Form1->Shape2->brushColor(), ui::clRed);

  Form1->ComboBox4->setCurrentText(QStringLiteral("9600"));
  Form1->Button4->click();
  EXPECT_EQ(Form1->Shape2->brushColor(), ui::clLime);
  EXPECT_EQ(Form1->Button4->text(), QStringLiteral("Отключить"));
  EXPECT_FALSE(Form1->ComboBox3->isEnabled());
  // The speed is read back from the terminal settings as the constant B9600, which is not the
  // number 9600.
  EXPECT_EQ(cfgetospeed(&port.BankPortDcb), static_cast<speed_t>(B9600));
  EXPECT_EQ(port.BankPortTimeouts.readTotalConstant, 5000);
  // The test leaves the port closed: the register's link can open it.
  EXPECT_NE(qzlink::OpenPort(pty_->SlavePath(), 9600), -1);

  // Release only turns the lamp red again.
  Form1->Button4->click();
  EXPECT_EQ(Form1->Shape2->brushColor(), ui::clRed);
  EXPECT_TRUE(Form1->ComboBox3->isEnabled());
  EXPECT_EQ(Form1->Button4->text(), QStringLiteral("Подключить"));

  // Each connection takes the name anew from the configuration.
  qzlink::ClosePort();
  // The file is rewritten while the windows already exist, so a name read only at their creation
  // would not become ttyS7.
  WriteIni(QByteArray("[Priority]\r\nPORT=ttyS7\r\n[Fiscal Printer]\r\nReply=0\r\n"));
  Form1->Button3->click();
  EXPECT_EQ(port.BankPortName, QStringLiteral("ttyS7"));
}

}  // namespace
}  // namespace apptest

// Connecting over a serial port (a pseudo-terminal served by the register simulator):
// the frames, the status bar, what is recorded and written, the failures, disconnect.
#include "connect_fixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include "session/config_keys.h"
#include "session/session_state.h"
#include "console/command_test_window.h"
#include "link/link.h"
#include "status/status_bytes.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

// A field past the end comes back as an empty string, so a short frame fails the comparison
// instead of being read out of range. From 4321;20;0; field 0 is 4321.
std::string Field(const sim::Request& r, size_t k) {
  const std::vector<std::string> fields = sim::SplitFields(r.data);
  return k < fields.size() ? fields[k] : std::string();
}

TEST_F(ConnectTest, SerialConnectSendsLocalAccessThenParamsAndDiagnostics) {
  struct Case {
    const char* name;
    QByteArray noLocal;
    std::vector<int> codes;
  };
  // A missing NoLocal counts as 0, and both send 0x88 ahead of the parameters; 1 leaves it out.
  const Case cases[] = {{"local access first", "", {0x88, 0x28, 0x80}},
                        {"NoLocal=0", "[Communication]\r\nNoLocal=0\r\n", {0x88, 0x28, 0x80}},
                        {"NoLocal=1", "[Communication]\r\nNoLocal=1\r\n", {0x28, 0x80}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.noLocal);
    reg_.ClearRequests();
    Form1->Button3->click();
    ASSERT_TRUE(reg_.WaitForRequests(c.codes.size(), 2000));
    EXPECT_EQ(Codes(), c.codes);
    for (const sim::Request& r : Requests()) EXPECT_EQ(Field(r, 0), kPassword);
    if (c.codes.front() == 0x88) {
      EXPECT_EQ(Requests().front().data, std::string(kPassword) + ";20;0;");
    }
    EXPECT_TRUE(Connected());
    EXPECT_EQ(Form1->ConnKind(), 1);
    EXPECT_TRUE(presenter_->messages().isEmpty()) << presenter_->lastMessage().toStdString();
    // The link, not the window, holds the port, so it is closed by hand before the next case opens
    // its own.
    qzlink::ClosePort();
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, GoodConnectionRecordsTheRegisterAndShowsItInTheStatusBar) {
  {
    // The simulator's state is shared with the side that serves the pty, so it is changed under
    // the lock. The block releases it before the connection needs answers built from that state.
    auto lock = reg_.Lock();
    reg_.State().info.model = "Velkor KT-V57";
    reg_.State().info.version = "5.10";
    reg_.State().info.serialNumber = "QZ12345678";
    reg_.State().info.taxGroupCount = 5;
    reg_.State().info.paymentTypeCount = 7;
  }
  Start();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(Status(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:5.10,     QZ12345678."));
  EXPECT_EQ(Form1->ModelName, QStringLiteral("Velkor KT-V57"));
  EXPECT_EQ(Form1->TaxGroupCount, 5);
  EXPECT_EQ(status::PaymentTypeCount(), 7);
  EXPECT_TRUE(Form2->StatusAvailable);
  EXPECT_EQ(Form2->VersionText, QStringLiteral("5.10"));
  EXPECT_DOUBLE_EQ(Form2->VersionNumber, 5.10);
  EXPECT_EQ(Form2->PriorityLevel, QStringLiteral("medium"));
  // Stops the test on null, since the next line reads through the pointer. The reply kept is that
  // of 0x80, the last command of the connection.
  ASSERT_NE(Form2->LastReply, nullptr);
  EXPECT_EQ(Form2->LastReply->Command, 0x80);
  // Nine characters of the path are recorded: /dev/pts/3 would be stored as /dev/pts/.
  EXPECT_EQ(session::ReadKey(IniFile(), session::cfg::Port).toStdString(), pty_->SlavePath().substr(0, 9));
  EXPECT_EQ(session::ReadKey(IniFile(), session::cfg::Speed), QStringLiteral("9600"));
  // The panel: serial lamp lime, its button "Отключить", the others disabled, menus on.
  EXPECT_EQ(Form1->Shape1->brushColor(), ui::clLime);
  EXPECT_EQ(Form1->Button3->text(), QStringLiteral("Отключить"));
  EXPECT_FALSE(Form1->Button7->isEnabled());
  EXPECT_FALSE(Form1->Button23->isEnabled());
  EXPECT_FALSE(Form1->ComboBox1->isEnabled());
  EXPECT_TRUE(Form1->Button2->isEnabled());
  EXPECT_TRUE(Form1->N6->isEnabled());
  EXPECT_TRUE(Form1->N24->isEnabled());
}

TEST_F(ConnectTest, ServiceModeAppendsItsMarkAndNoPaymentTypesCountAsTen) {
  {
    auto lock = reg_.Lock();
    // This status byte is what puts the service mark after the serial number.
    reg_.State().status[0] = 0x81;
    // A count of zero is taken as ten payment types, while the 7 in the test before is kept as it
    // is.
    reg_.State().info.paymentTypeCount = 0;
    reg_.State().info.version = "1.0";
  }
  Start();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_TRUE(Status().endsWith(QStringLiteral("QZ00000001. Сервис.реж."))) << Status().toStdString();
  EXPECT_EQ(status::PaymentTypeCount(), 10);
}

TEST_F(ConnectTest, VersionOverrideFixesTheVersionTextButNotTheStatusBar) {
  struct Case {
    const char* version;  // UkrVer Version; empty: missing
    QString text;
    double number;
  };
  // With no Version or -1 the register's own 4.20 is used; 0 to 3 select a fixed version, so 2
  // gives 3.00. The value 7 leaves the text untouched, and the number is then 0.
  const Case cases[] = {{"", QStringLiteral("4.20"), 4.2},        {"-1", QStringLiteral("4.20"), 4.2},
                        {"0", QStringLiteral("2.01"), 2.01},     {"1", QStringLiteral("2.02"), 2.02},
                        {"2", QStringLiteral("3.00"), 3.0},      {"3", QStringLiteral("3.01"), 3.01},
                        {"7", QStringLiteral("earlier"), 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    {
      auto lock = reg_.Lock();
      reg_.State().info.version = "4.20";
    }
    const QByteArray extra = *c.version ? QByteArray("[UkrVer]\r\nVersion=") + c.version + "\r\n" : QByteArray();
    Start(extra);
    // A marker text: in the case of 7 it must still be there, which shows that nothing overwrote
    // it.
    Form2->VersionText = QStringLiteral("earlier");
    Form1->Button3->click();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Form2->VersionText, c.text);
    EXPECT_DOUBLE_EQ(Form2->VersionNumber, c.number);
    EXPECT_TRUE(Status().contains(QStringLiteral("Версия:4.20,"))) << Status().toStdString();
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, ParamsTimeOutLeavesTheProgramDisconnected) {
  // Code1 would show up in Form14's edit if the slots were loaded, as the 21 does in
  // DiagnosticErrorAfterGoodParamsKeepsTheSlotsButWritesNoPort; here the marker text has to stay.
  Start("[Commands]\r\nCode1=21\r\n");
  Form14->Edit6->setText(QStringLiteral("before"));
  sim::Fault silence{};
  silence.kind = sim::Fault::Silence;
  silence.count = -1;
  reg_.AddFault(silence);
  Form1->Button3->click();
  EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Таймаут устройства! Ошибка!")});
  EXPECT_FALSE(Connected());
  EXPECT_TRUE(Status().isEmpty());
  EXPECT_EQ(Form1->Shape1->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button3->text(), QStringLiteral("Подключить"));
  EXPECT_FALSE(Form1->N6->isEnabled());
  EXPECT_EQ(Form14->Edit6->text(), QStringLiteral("before"));
  EXPECT_EQ(status::PaymentTypeCount(), 10);
  EXPECT_FALSE(Form2->StatusAvailable);
  // The port was closed: it opens again.
  EXPECT_NE(qzlink::OpenPort(pty_->SlavePath(), 9600), -1);
}

TEST_F(ConnectTest, DiagnosticErrorAfterGoodParamsKeepsTheSlotsButWritesNoPort) {
  Start("[Commands]\r\nCode1=21\r\nParams1=x\r\n");
  Form1->ModelName = QStringLiteral("earlier");
  // Only the diagnostics command is answered with the error 0102; 0x28 gets its normal reply, so
  // the connection fails halfway.
  reg_.On(0x80, [](sim::Register& reg, const sim::Request&) { return sim::MakeReply(reg, {}, "0102"); });
  Form1->Button3->click();
  ASSERT_EQ(presenter_->messages().size(), 1);
  EXPECT_TRUE(presenter_->lastMessage().startsWith(QStringLiteral("Ошибка подключения регистратора:\n  ")));
  EXPECT_TRUE(presenter_->lastMessage().endsWith(QStringLiteral(" 0102"))) << presenter_->lastMessage().toStdString();
  EXPECT_FALSE(Connected());
  // The slots are filled once the parameters have arrived, so they hold the values from the ini
  // although the connection failed afterwards. The model name and the recorded port wait for good
  // diagnostics.
  EXPECT_EQ(Form14->Edit6->text(), QStringLiteral("21"));
  EXPECT_EQ(Form14->Edit1->text(), QStringLiteral("x"));
  EXPECT_EQ(status::PaymentTypeCount(), 10);
  EXPECT_EQ(Form1->ModelName, QStringLiteral("earlier"));
  EXPECT_TRUE(session::ReadKey(IniFile(), session::cfg::Port).isEmpty());
  EXPECT_TRUE(Status().isEmpty());
}

TEST_F(ConnectTest, ADiagnosticReplyThatFailedItsChecksumShowsNoResultCode) {
  Start();
  sim::Fault badChecksum{};
  badChecksum.kind = sim::Fault::BadChecksum;
  badChecksum.count = -1;
  badChecksum.after = 1;  // 28h answers as usual
  reg_.AddFault(badChecksum);
  Form1->Button3->click();
  EXPECT_FALSE(Connected());
  ASSERT_EQ(presenter_->messages().size(), 1);
  const QString message = presenter_->lastMessage();
  EXPECT_TRUE(message.startsWith(QStringLiteral("Ошибка подключения регистратора:\n  "))) << message.toStdString();
  // A reply rejected for its checksum has no result to quote; a 0000 in the text would look like a
  // code from the register.
  EXPECT_FALSE(message.contains(QStringLiteral("0000"))) << message.toStdString();
}

TEST_F(ConnectTest, PortThatCannotBeOpenedIsReported) {
  Start();
  Form1->ComboBox1->setEditText(QStringLiteral("no-such-port"));
  Form1->Button3->click();
  EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Невозможно подключить порт")});
  EXPECT_FALSE(Connected());
  EXPECT_TRUE(reg_.Requests().empty());
}

TEST_F(ConnectTest, SecondPressDisconnectsAndSendsNothing) {
  Start();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  reg_.ClearRequests();
  // A value set by hand shows that disconnecting leaves the count alone, where a failed connection
  // ends with ten.
  status::SetPaymentTypeCount(7);
  Form1->Button3->click();
  EXPECT_FALSE(Connected());
  EXPECT_FALSE(Form2->StatusAvailable);
  EXPECT_EQ(status::PaymentTypeCount(), 7);
  EXPECT_TRUE(Status().isEmpty());
  EXPECT_EQ(Form1->Button3->text(), QStringLiteral("Подключить"));
  EXPECT_TRUE(Form1->Button7->isEnabled());
  EXPECT_FALSE(Form1->N28->isEnabled());
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_EQ(qzlink::ClosePort(), 0);  // already closed
}

TEST_F(ConnectTest, MissingReplyKeyGivesOneResend) {
  Start();
  // Without the Reply key the link resends once per command.
  WriteIni(QByteArray("[Communication]\r\nAccessPassword=") + kPassword + "\r\n");
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(qzlink::TheLink().RetryCount(), 1);
}

TEST_F(ConnectTest, LogSwitchedOnStaysOnWhenALaterConnectionReadsLogZero) {
  Start("[LogFile]\r\nLog=1\r\nLogName=proto.log\r\n");
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_EQ(Form1->LogNameBuffer, "proto.log");
  Form1->Button3->click();
  QFile log(WorkPath(QStringLiteral("proto.log")));
  ASSERT_TRUE(log.exists());
  // Taken after the disconnect, so growth beyond this size must come from the second connection.
  const qint64 size = log.size();
  EXPECT_GT(size, 0);
  // Log=0 is in the file for the second connection but does not stop the running log, as the
  // growing file shows.
  WriteIni(QByteArray("[Fiscal Printer]\r\nReply=0\r\n[LogFile]\r\nLog=0\r\n"));
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  EXPECT_GT(log.size(), size);
}

TEST_F(ConnectTest, ModelAndVersionRulesFollowTheConnectedRegister) {
  struct Case {
    const char* model;
    const char* version;
    bool wifi, bxr, acquirerVisible, dailyReports, lateItems;
  };
  // Late items stay disabled once a register below 5.02 has been met.
  const Case cases[] = {{"Velkor BXR-30L", "5.02", true, true, true, true, true},
                        {"Velkor BXR-30", "5.10", false, false, false, true, true},
                        {"Velkor RZQ-1", "3.01", false, false, true, false, false},
                        {"Velkor KT-404", "6.00", true, false, true, true, false}};
  // One Start serves all rows, because the memory of an old version has to survive reconnecting.
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    {
      auto lock = reg_.Lock();
      reg_.State().info.model = c.model;
      reg_.State().info.version = c.version;
    }
    Form1->Button3->click();
    ASSERT_TRUE(Connected());
    EXPECT_EQ(Form1->WiFi1->isEnabled(), c.wifi);
    EXPECT_EQ(Form1->VelkorBXR30L1->isEnabled(), c.bxr);
    EXPECT_EQ(Form1->N42->isVisible(), c.acquirerVisible);
    EXPECT_EQ(Form1->IDDEV1->isVisible(), c.acquirerVisible);
    EXPECT_EQ(Form1->N12->isEnabled(), c.dailyReports);
    // In this table the model without daily reports is the RZQ one, so the column also gives the
    // expected flag.
    EXPECT_EQ(Form2->IsRzqModel, !c.dailyReports);
    EXPECT_EQ(Form1->N45->isEnabled(), c.lateItems);
    EXPECT_EQ(Form1->N46->isEnabled(), c.lateItems);
    // The button toggles, so each row has to disconnect before the next press can connect.
    Form1->Button3->click();
    ASSERT_FALSE(Connected());
  }
}

}  // namespace
}  // namespace apptest

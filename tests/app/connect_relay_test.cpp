// Connecting through the test relay server on 127.0.0.1: the ID_DEV handshake and its
// failures, the operator's stop, the relay panel's buttons, the socket lamp, and the
// two ways the main window closes.
#include "connect_fixture.h"

#include <QAction>
#include <QTcpSocket>
#include <QTimer>

#include "app/application.h"
#include "session/config_keys.h"
#include "session/session_state.h"
#include "link/link.h"
#include "platform/cp1251.h"
#include "ui/lamp.h"

namespace apptest {
namespace {

// The one text expected for each way the handshake can end without Ready: an unknown ID, silence,
// a malformed answer or dropped sockets.
const QString kNotAttached = QStringLiteral("РРО с данным ID_DEV не подключен!");

// Fields other than kind and count start at zero. With the default count of 1 the fault is used
// once; -1 is passed where it has to go on through repeated attempts.
sim::RelayFault RelayFault(sim::RelayFault::Kind kind, int count = 1) {
  sim::RelayFault fault{};
  fault.kind = kind;
  fault.count = count;
  return fault;
}

TEST_F(ConnectTest, RelayConnectAnnouncesTheIdDevAndIdentifiesTheRegister) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected()) << presenter_->lastMessage().toStdString();
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_EQ(relay_->Announcements(), std::vector<std::string>{"000000001"});
  EXPECT_EQ(Codes(), (std::vector<int>{0x28, 0x80}));  // the local-access frame goes to a serial port only
  EXPECT_EQ(Status(), QStringLiteral("   Модель:Velkor KT-V57,    Версия:1.0,     QZ00000001."));
  for (ui::Lamp* lamp : {Form1->Shape21, Form1->Shape22}) EXPECT_EQ(lamp->brushColor(), ui::clLime);
  EXPECT_EQ(Form1->Button23->text(), QStringLiteral("Отключить"));
  EXPECT_TRUE(Form1->Button24->isEnabled());
  EXPECT_TRUE(Form1->Button25->isEnabled());
  EXPECT_FALSE(Form1->Button3->isEnabled());

  // A second press closes the socket.
  Form1->Button23->click();
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
  EXPECT_EQ(Form1->Shape22->brushColor(), ui::clRed);
}

TEST_F(ConnectTest, BadIdDevIsRefusedBeforeAnyConnection) {
  // The five strings are too short, all zeros, nine characters with a letter, too long and empty.
  // An ID such as 000000001, nine digits and not all zero, gets through in the other tests.
  for (const char* idDev : {"12345678", "000000000", "12345678A", "1234567890", ""}) {
    SCOPED_TRACE(idDev);
    StartRelay();
    Form1->Edit2->setText(QString::fromLatin1(idDev));
    Form1->Button23->click();
    EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Ошибка. Некорректный IDDEV")});
    EXPECT_FALSE(Connected());
    // No connection at the server proves that the ID is checked before the socket is opened.
    EXPECT_EQ(relay_->ConnectionCount(), 0u);
    EXPECT_EQ(Form1->Shape22->brushColor(), ui::clRed);
    EXPECT_FALSE(Form1->Button24->isEnabled());
    // Each case needs fresh windows. The order is TearDown, then SetUp, because gtest runs its own
    // SetUp before the body and its own TearDown after it.
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, HandshakeWithoutReadyIsAFailedConnection) {
  struct Case {
    const char* name;
    std::vector<sim::RelayFault> faults;
    const char* idDev;
  };
  // The unknown ID needs no fault, as the server itself holds back Ready. The drop has count -1,
  // so a repeated attempt is cut off too.
  const Case cases[] = {
      {"unknown ID_DEV", {}, "000000002"},
      {"server never answers", {RelayFault(sim::RelayFault::NoAnswer)}, "000000001"},
      {"Ready with a line break", {RelayFault(sim::RelayFault::ReadyLineBreak)}, "000000001"},
      {"dropped three times", {RelayFault(sim::RelayFault::DropAfterIdDev, -1)}, "000000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartRelay();
    for (const sim::RelayFault& fault : c.faults) relay_->AddFault(fault);
    Form1->Edit2->setText(QString::fromLatin1(c.idDev));
    Form1->Button23->click();
    EXPECT_EQ(presenter_->messages(), QStringList{kNotAttached});
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(reg_.Requests().empty());
    EXPECT_FALSE(Form2->StatusAvailable);
    EXPECT_EQ(Form1->Shape21->brushColor(), ui::clRed);
    EXPECT_EQ(Form1->Button23->text(), QStringLiteral("Подключить"));
    // A socket left open can still be closed from the panel.
    const bool open = Form1->ClientSocket1->state() == QAbstractSocket::ConnectedState;
    // The kind of failure decides whether the socket survives: after an unknown ID it stays
    // connected, as CloseBoxAfterAFailedHandshakeOnlyClosesTheSocket asserts. The break button
    // must be enabled exactly when there is a socket to close.
    EXPECT_EQ(Form1->Button24->isEnabled(), open);
    if (open) {
      presenter_->clear();
      Form1->Button24->click();
      EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Соединение разрывается")});
      EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
      EXPECT_FALSE(Form1->Button24->isEnabled());
    }
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, HostThatRefusesTheConnectionIsReported) {
  StartRelay();
  // Stopped after StartRelay has filled the edits, so the address is valid but nobody listens
  // there.
  relay_->Stop();
  Form1->Button23->click();
  EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Невозможно подключиться к IP адресу")});
  EXPECT_FALSE(Connected());
  // The socket's lamp and buttons stay as its connecting notification left them.
  EXPECT_EQ(Form1->Shape22->brushColor(), ui::clGreen);
  EXPECT_TRUE(Form1->Button24->isEnabled());
  EXPECT_TRUE(Form1->Button25->isEnabled());
}

TEST_F(ConnectTest, RestartButtonDuringTheHandshakeStopsItWithoutEndingTheProgram) {
  StartRelay();
  // Without an answer the handshake keeps waiting, which gives the timer below time to fire. A
  // zero timer set before the click runs only once messages are processed, that is inside
  // Button23's handler.
  relay_->AddFault(RelayFault(sim::RelayFault::NoAnswer));
  // Pressed while the handshake waits and lets window messages run.
  QTimer::singleShot(0, Form1, [] { Form1->Button25->click(); });
  Form1->Button23->click();
  // The click returns after the handshake has ended, so both texts are there: first the button's,
  // then the one from the interrupted handshake.
  EXPECT_EQ(presenter_->messages(),
            (QStringList{QStringLiteral("Соединение разрывается, принтер перезагружается."),
                         QStringLiteral("Соединение разорвано по требованию оператора!")}));
  EXPECT_FALSE(app::TerminateRequested());
  EXPECT_FALSE(Connected());
  EXPECT_FALSE(Form1->RelayStop);
  EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
  EXPECT_TRUE(reg_.Requests().empty());
  EXPECT_FALSE(Form1->Button24->isEnabled());
}

TEST_F(ConnectTest, RestartButtonWhileConnectedRestartsTheRegisterAndCloses) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected());
  // Drops the identification frames, so that the first request seen is the button's.
  reg_.ClearRequests();
  Form1->Button25->click();
  ASSERT_TRUE(reg_.WaitForRequests(1, 2000));
  EXPECT_EQ(reg_.Requests().front().cmd, 0xF3);
  EXPECT_EQ(reg_.Requests().front().data, std::string(kPassword) + ";");
  EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Соединение разрывается, принтер перезагружается.")});
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
  EXPECT_EQ(Form1->Button23->text(), QStringLiteral("Подключить"));
}

TEST_F(ConnectTest, BreakButtonWhileConnectedResetsTheRelayGroup) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected());
  Form1->Button24->click();
  EXPECT_EQ(presenter_->messages(), QStringList{QStringLiteral("Соединение разрывается")});
  EXPECT_FALSE(Connected());
  for (ui::Lamp* lamp : {Form1->Shape21, Form1->Shape22}) EXPECT_EQ(lamp->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button23->text(), QStringLiteral("Подключить"));
  EXPECT_FALSE(Form1->N6->isEnabled());
}

TEST_F(ConnectTest, ConnectionDroppedByTheServerIsShownClosed) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected());
  relay_->DropConnections();
  // Nobody presses a button here, so the loop drives the socket: waitForReadyRead lets Qt notice
  // the closed end and ProcessMessages runs what is queued. It ends at the first round that finds
  // the program disconnected, or after 1000 rounds of up to 10 ms, about 10 seconds.
  for (int i = 0; i < 1000 && Connected(); ++i) {
    Form1->ClientSocket1->waitForReadyRead(10);
    ui::ProcessMessages();
  }
  EXPECT_FALSE(Connected());
  EXPECT_EQ(Form1->Shape21->brushColor(), ui::clRed);
  EXPECT_EQ(Form1->Button23->text(), QStringLiteral("Подключить"));
  EXPECT_FALSE(Form1->N6->isEnabled());
}

TEST_F(ConnectTest, CloseBoxReturnsARelayRegisterToLocalAccess) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected());
  reg_.ClearRequests();
  // Kept to show later that the close box, unlike Button1, writes no settings.
  const QByteArray ini = ReadIni();
  // From here the clock counts only the pauses made while closing.
  clock_.reset();
  Form1->close();
  ASSERT_TRUE(reg_.WaitForRequests(2, 2000));
  const std::vector<sim::Request> requests = Requests();
  EXPECT_EQ(requests[0].cmd, 0x81);
  // Request data is raw bytes in code page 1251, so the UTF-8 literal is converted before the
  // comparison.
  EXPECT_EQ(requests[0].data, std::string(kPassword) + ";2;0;" + platform::Utf8ToCp1251("Локальний доступ!") + ";");
  EXPECT_EQ(requests[1].cmd, 0x88);
  // The data is 4321;20;0;, the same local-access frame that a serial connection sends first.
  EXPECT_EQ(requests[1].data, std::string(kPassword) + ";20;0;");
  EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
  EXPECT_GE(clock_.pausedMs(), 1000);
  EXPECT_EQ(ReadIni(), ini);
  EXPECT_TRUE(presenter_->messages().isEmpty());
}

TEST_F(ConnectTest, CloseButtonSavesTheRelaySettingsAndSendsNothing) {
  struct Case {
    QString address, idDev;
  };
  // The second pair is empty: cleared edits must be saved as well and must not leave the old
  // values in the file.
  const Case cases[] = {{QStringLiteral("127.0.0.1"), QStringLiteral("000000001")}, {QString(), QString()}};
  for (const Case& c : cases) {
    StartRelay();
    Form1->Button23->click();
    ASSERT_TRUE(Connected());
    reg_.ClearRequests();
    Form1->Edit1->setText(c.address);
    Form1->Edit2->setText(c.idDev);
    Form1->Button1->click();
    EXPECT_EQ(session::ReadKey(IniFile(), session::cfg::Address), c.address);
    EXPECT_EQ(session::ReadKey(IniFile(), session::cfg::IdDev), c.idDev);
    // ReadKey also gives an empty string for a missing key, so the raw file is searched to prove
    // that the key was written.
    EXPECT_TRUE(ReadIni().contains("IDDEV=")) << ReadIni().toStdString();
    EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_FALSE(Connected());
    EXPECT_TRUE(reg_.Requests().empty());
    TearDown();
    SetUp();
  }
}

TEST_F(ConnectTest, CloseBoxOverASerialLinkSendsNothing) {
  StartRelay();
  Form1->Button3->click();
  ASSERT_TRUE(Connected());
  reg_.ClearRequests();
  Form1->close();
  EXPECT_FALSE(reg_.WaitForRequests(1, 200));
  // The serial port stays open until the process ends.
  EXPECT_NE(qzlink::ClosePort(), 0);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(ConnectTest, MainWindowDeletedWithTheRelaySocketOpen) {
  StartRelay();
  Form1->Button23->click();
  ASSERT_TRUE(Connected());
  delete Form1;
  // Cleared at once, so that neither the message pump nor TearDown follows a pointer to the
  // deleted window.
  Form1 = nullptr;
  ui::ProcessMessages();
  // The window is gone, so the link must no longer hold the transport that ran over its socket.
  EXPECT_EQ(qzlink::TheLink().RelayTransport(), nullptr);
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

TEST_F(ConnectTest, CloseBoxAfterAFailedHandshakeOnlyClosesTheSocket) {
  StartRelay();
  Form1->Edit2->setText(QStringLiteral("000000002"));
  Form1->Button23->click();
  // The case rests on this: an unknown ID fails the handshake but leaves the socket connected.
  ASSERT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::ConnectedState);
  presenter_->clear();
  Form1->close();
  EXPECT_TRUE(presenter_->messages().isEmpty());
  EXPECT_FALSE(app::TerminateRequested());
  EXPECT_EQ(Form1->ClientSocket1->state(), QAbstractSocket::UnconnectedState);
  EXPECT_TRUE(reg_.Requests().empty());
}

}  // namespace
}  // namespace apptest

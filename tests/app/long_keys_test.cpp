// Keys an engineer writes by hand past their room: the activation reads them cut, and
// "Закрыть" (relay host, ID_DEV) or a connection (port) leaves the file's value whole
// while the window still shows it as read. Anything else in the control is written.
#include "connect_fixture.h"

#include <functional>
#include <optional>
#include <string>

#include "platform/cp1251.h"
#include "platform/profile.h"
#include "session/config_keys.h"

namespace apptest {
namespace {

const QString kLongAddress = QStringLiteral("kassa-relay.filial-17.torgovaya-set.example.ua");
const QString kLongIdDev = QStringLiteral("00a0b0c01-касса");

// qzinit.ini as an engineer writes it: Windows-1251, CR LF.
QByteArray HandWritten(const QString& address, const QString& useIdDef, const QString& idDev) {
  return QByteArray::fromStdString(platform::ToCp1251(
      QStringLiteral("; Касса 3, настроено вручную\r\n[Communication]\r\nAccessPassword=4321\r\nAddress=") + address +
      QStringLiteral("\r\nUseIDdef=") + useIdDef + QStringLiteral("\r\nIDDEV=") + idDev +
      QStringLiteral("\r\n[Fiscal Printer]\r\nsmallform=0\r\n")));
}

// The key's value in the file, uncut (UTF-8).
std::string Stored(const QString& ini, const session::TextKey& key) {
  return platform::ReadProfileValue(ini, QString::fromUtf8(key.section), QString::fromUtf8(key.key))
      .value_or(QStringLiteral("<missing>"))
      .toStdString();
}

struct CloseCase {
  const char* name;
  QString address;   // in the file
  QString useIdDef;  // in the file
  QString idDev;     // in the file
  std::function<void()> edit;
  std::optional<QString> written;  // the key's value after "Закрыть"; nullopt: the file stays byte for byte
};

class LongKeysTest : public MainWindowTest {
 protected:
  // Activates with the file, lets the engineer edit, presses "Закрыть".
  void Close(const CloseCase& c, const session::TextKey& key) {
    WriteIni(HandWritten(c.address, c.useIdDef, c.idDev));
    Form1->Edit2->clear();
    Form1->FormActivate();
    const QByteArray before = ReadIni();
    c.edit();
    Form1->Button1->click();
    if (c.written) {
      EXPECT_EQ(Stored(IniFile(), key), c.written->toStdString());
    } else {
      EXPECT_EQ(ReadIni().toStdString(), before.toStdString());
    }
    EXPECT_TRUE(presenter_->messages().isEmpty()) << presenter_->messages().join(u'|').toStdString();
  }
};

TEST_F(LongKeysTest, CloseButtonKeepsALongerRelayHostLeftAsRead) {
  ASSERT_EQ(kLongAddress.size(), 46);
  const QString cut = kLongAddress.left(29);
  const CloseCase cases[] = {
      {"left as read", kLongAddress, "0", "", [] {}, std::nullopt},
      {"quoted in the file, left as read", '"' + kLongAddress + '"', "0", "", [] {}, std::nullopt},
      {"last character changed", kLongAddress, "0", "", [&] { Form1->Edit1->setText(cut.left(28) + 'X'); },
       cut.left(28) + 'X'},
      {"a character added", kLongAddress, "0", "", [&] { Form1->Edit1->setText(kLongAddress.left(30)); },
       kLongAddress.left(30)},
      {"emptied", kLongAddress, "0", "", [] { Form1->Edit1->clear(); }, QString()},
      {"a value that fits, left as read", "10.0.0.7", "0", "", [] {}, std::nullopt},
      {"a value that fits, changed", "10.0.0.7", "0", "", [] { Form1->Edit1->setText("10.0.0.8"); }, "10.0.0.8"},
  };
  CreateWindows();
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Close(c, session::cfg::Address);
    EXPECT_EQ(Stored(IniFile(), session::cfg::IdDev), "");
  }
}

// The activation shows the ID_DEV cut and upper-cased, and only with UseIDdef 1.
TEST_F(LongKeysTest, CloseButtonKeepsALongerIdDevLeftAsShown) {
  const CloseCase cases[] = {
      {"left as shown", "", "1", kLongIdDev, [] {}, std::nullopt},
      {"the cut in the file's letter case", "", "1", kLongIdDev, [] { Form1->Edit2->setText("00a0b0c01"); },
       "00a0b0c01"},
      {"last character changed", "", "1", kLongIdDev, [] { Form1->Edit2->setText("00A0B0C02"); }, "00A0B0C02"},
      {"emptied", "", "1", kLongIdDev, [] { Form1->Edit2->clear(); }, QString()},
      {"not shown with UseIDdef 0, the same text typed", "", "0", kLongIdDev,
       [] { Form1->Edit2->setText("00A0B0C01"); }, "00A0B0C01"},
      {"a value that fits, shown upper-cased", "", "1", "00a0b0c01", [] {}, "00A0B0C01"},
  };
  CreateWindows();
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Close(c, session::cfg::IdDev);
    EXPECT_EQ(Stored(IniFile(), session::cfg::Address), "");
  }
}

// A connection writes the port selected; the activation selects the listed port the cut
// value names, in any letter case.
TEST_F(ConnectTest, ConnectingKeepsALongerPortWhileItsListedPortIsSelected) {
  const struct Case {
    const char* name;
    QByteArray port;  // in the file
    int pick;         // the port the engineer selects; -1: the activation's
    std::optional<QString> written;  // nullopt: the file stays byte for byte
  } cases[] = {
      {"longer, its listed port selected", "ttyXRUSB01", -1, std::nullopt},
      {"longer, in another letter case", "TTYXRUSB01", -1, std::nullopt},
      {"longer, another port selected", "ttyXRUSB01", 0, "ttyS0"},
      {"a value that fits", "ttyXRUSB0", -1, std::nullopt},
      {"a value that fits, in another letter case", "TTYXRUSB0", -1, "ttyXRUSB0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ports_.setNames({"ttyS0", "ttyXRUSB0"});
    StartRelay("[Communication]\r\nAddress=127.0.0.1\r\nSpeed=9600\r\nPort=" + c.port + "\r\n");
    Form1->FormActivate();  // the selection the activation makes (Start typed the pty's)
    ASSERT_EQ(Form1->ComboBox1->currentText(), "ttyXRUSB0");
    if (c.pick >= 0) Form1->ComboBox1->setCurrentIndex(c.pick);
    const QByteArray before = ReadIni();
    Form1->Button23->click();
    ASSERT_TRUE(Connected()) << presenter_->lastMessage().toStdString();
    if (c.written) {
      EXPECT_EQ(Stored(IniFile(), session::cfg::Port), c.written->toStdString());
    } else {
      EXPECT_EQ(ReadIni().toStdString(), before.toStdString());
    }
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace apptest

// Every edit a window fills with a text that can be wider than the edit: a reply's data, a
// result code as it came, the reason of a fault, names, addresses and numbers read from
// the register, lines of the configuration, of a script or of a goods file. The text
// shows from its first character and whole as the edit's tool tip (below the hint the
// form gives the edit), and the window keeps its size.
#include "support/window_fixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "console/script_runner_window.h"
#include "network/server_commands.h"
#include "sales/receipt_window.h"
#include "support/text_start.h"

namespace windowtest {
namespace {

// Texts wider than the edits they go into (UTF-8).
constexpr const char* kReplyData = "QZ-3000 ФІСКАЛЬНИЙ РЕЄСТРАТОР;ПЗ 5.03 від 12.03.2024;ПБ4101234567;";
constexpr const char* kResultCode = "1234567890123456789";  // as many characters as a reply's code keeps
constexpr const char* kBadChecksum = "Ошибка приема данных! Неверная контрольная сумма!";
constexpr const char* kCommandLine = "1;0;1.000;12.50;Молоко пастеризоване 2,5% жирності;1;";
constexpr const char* kScriptData =
    "0;Рядок для друку на чеку з довгим текстом, що не вміщується в поле монітора й показує лише свій кінець;";
constexpr const char* kDnsName = "SERVICE-01.KYIV-CENTRAL.EXAMPLE-CORP.UA";  // 39 characters, the edits' room
constexpr const char* kGoodsRecord =
    "4820000012345;Молоко пастеризоване Яготинське 2,6% жирності, плівка 900 г, охолоджене, термін придатності "
    "7 діб;45.90;1;1;";

constexpr const char* kSsid = "Office-Network-Second-Floor-Accounting-Department-5GHz";
constexpr const char* kWiFiPreview = "Office-Network-Second-Floor-Accounting-Department-5GHz;0;0;;";
constexpr const char* kOperatorAnswer = "Kyivstar UA: internet.kyivstar.net, баланс 125.40 грн, до 31.12.2026";

struct Case {
  std::string name;
  int window;
  const char* edit;
  const char* text;                     // what the edit then shows (UTF-8)
  std::function<void()> before;         // before the window shows: the register, the files
  std::function<void(QWidget*)> act;    // while it is shown
  const char* hint = nullptr;           // the tool tip the edit has in its window's form
};

class LongTextEditsTest : public WindowTest {
 protected:
  static void Click(QWidget* window, const char* button) {
    auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    testsupport::RevealPage(b);
    b->click();
    ui::ProcessMessages();
  }
  static std::function<void(QWidget*)> Pressing(const char* button) {
    return [button](QWidget* w) { Click(w, button); };
  }
  static void Type(QWidget* window, const char* edit, const char* text) {
    auto* e = window->findChild<QLineEdit*>(QString::fromLatin1(edit));
    ASSERT_NE(e, nullptr) << edit;
    e->setText(QString::fromUtf8(text));
  }
  void AnswerData(uint8_t cmd, const char* utf8) { Answer(cmd, "0000", W(utf8)); }
  void SetDnsName(int server) {
    auto lock = reg_.Lock();
    reg_.State().network.domainNames[server].name = kDnsName;
  }
  QString WriteFile(const QString& name, const std::string& bytes) {
    const QString path = ws_.Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
  }

  std::vector<Case> CommandTestCases();
  std::vector<Case> OtherCases();
};

// The command test window's four slots: the reply's data, its code, a command line
// restored from the configuration; and the reason of a spoilt reply.
std::vector<Case> LongTextEditsTest::CommandTestCases() {
  struct SlotEdits {
    const char *code, *run, *line, *result, *data;
  };
  const SlotEdits perSlot[4] = {{"Edit6", "Button1", "Edit1", "Edit3", "Edit2"},
                                {"Edit12", "Button3", "Edit7", "Edit9", "Edit8"},
                                {"Edit18", "Button4", "Edit13", "Edit15", "Edit14"},
                                {"Edit24", "Button5", "Edit19", "Edit21", "Edit20"}};
  std::vector<Case> cases;
  for (int i = 0; i < 4; ++i) {
    const SlotEdits s = perSlot[i];
    const std::string slot = " slot " + std::to_string(i + 1);
    const auto run = [s](QWidget* w) {
      Type(w, s.code, "42");
      Click(w, s.run);
    };
    cases.push_back({"reply data" + slot, 14, s.data, kReplyData, [this] { AnswerData(0x42, kReplyData); }, run});
    cases.push_back({"result code" + slot, 14, s.result, kResultCode, [this] { Answer(0x42, kResultCode); }, run});
    cases.push_back({"command line" + slot, 14, s.line, kCommandLine,
                     [this, i] {
                       WriteIni(InitialIni() + "[Commands]\r\nParams" + QByteArray::number(i + 1) + "=" +
                                QByteArray::fromStdString(W(kCommandLine)) + "\r\n");
                     },
                     Pressing("Button8")});
  }
  cases.push_back({"fault reason slot 4", 14, "Edit20", kBadChecksum,
                   [this] { reg_.AddFault({sim::Fault::BadChecksum, -1}); },
                   [](QWidget* w) {
                     Type(w, "Edit24", "42");
                     Click(w, "Button5");
                   }});
  return cases;
}

std::vector<Case> LongTextEditsTest::OtherCases() {
  // The access test's reply: three addresses, each with whether the connection was found.
  const char* const accessTest =
      "acquirer-gateway.processing.example.com.ua:10443;1;remote-service.maintenance.example.com:8080;0;"
      "cloud-storage.fiscal-data.example.org:443;1;";
  // 46h: the identification and the tax number.
  const char* const taxNumbers = "1234567890123456789012;ПН-1234567890123456789;";
  return {
      {"relay address from the configuration", 1, "Edit1", "relay-01.service.example.com",
       [this] { WriteIni(InitialIni() + "Address=relay-01.service.example.com\r\n"); },
       [](QWidget*) { Form1->FormActivate(); }},
      {"script line's data", 28, "Edit3", kScriptData,
       [this] { presenter_.answerFile(WriteFile("long.txt", W("42135790;") + W(kScriptData) + "\r\n")); },
       [](QWidget* w) {
         Click(w, "Button5");  // the file dialog
         Form28->D();
       }},
      {"acquirer address", 62, "Edit1", "acquirer-gateway.processing.example.com.ua:10443",
       [this, accessTest] { AnswerData(0x97, accessTest); }, Pressing("Button1")},
      {"remote-service address", 62, "Edit2", "remote-service.maintenance.example.com:8080",
       [this, accessTest] { AnswerData(0x97, accessTest); }, Pressing("Button1")},
      {"cloud address", 62, "Edit4", "cloud-storage.fiscal-data.example.org:443",
       [this, accessTest] { AnswerData(0x97, accessTest); }, Pressing("Button1")},
      {"remote-service DNS name", 42, "Edit10", kDnsName, [this] { SetDnsName(network::kRemoteServiceServer); },
       Pressing("Button1"), "Формат - адрес IP"},
      {"acquirer DNS name", 49, "Edit9", kDnsName, [this] { SetDnsName(network::kAcquirerServer); },
       Pressing("Button1")},
      {"KLEF DNS name", 59, "Edit10", kDnsName, [this] { SetDnsName(network::kKlefServer); }, Pressing("Button1"),
       "Формат - доменное имя"},
      {"sales server DNS name", 65, "Edit10", kDnsName, [this] { SetDnsName(network::kSalesServer); },
       Pressing("Button1"), "Формат - доменное имя"},
      {"serial number", 37, "Edit2", "ПБ4101234567890123456789",
       [this] { AnswerData(0x42, "ПБ4101234567890123456789;"); }, Pressing("Button1")},
      {"fiscal number", 37, "Edit15", "4001234567890123456789",
       [this] { AnswerData(0x44, "4001234567890123456789;"); }, Pressing("Button1")},
      {"identification number", 37, "Edit3", "1234567890123456789012",
       [this, taxNumbers] { AnswerData(0x46, taxNumbers); }, Pressing("Button1"), "Идентификационный номер"},
      {"tax number", 37, "Edit1", "ПН-1234567890123456789", [this, taxNumbers] { AnswerData(0x46, taxNumbers); },
       Pressing("Button1"), "Налоговый номер"},
      {"ID_DEV field", 50, "Edit1", "123456789012345678901234",
       [this] { AnswerData(0x4C, "123456789012345678901234;"); }, Pressing("Button1")},
      {"goods record", 21, "Edit3", kGoodsRecord,
       [this] { presenter_.answerFile(WriteFile("long.art", W(kGoodsRecord) + "\r\n")); },
       [](QWidget*) {
         Form21->ListBox1->setCurrentRow(0);
         Form21->ListBox1Click();
       }},
      {"WiFi network name from the configuration", 56, "Edit1", kSsid,
       [this] { WriteIni(InitialIni() + "[Wi-Fi Settings]\r\nSSID=" + QByteArray(kSsid) + "\r\n"); },
       [](QWidget*) {}},
      {"WiFi parameter preview", 56, "Edit3", kWiFiPreview,
       [this] { WriteIni(InitialIni() + "[Wi-Fi Settings]\r\nSSID=" + QByteArray(kSsid) + "\r\n"); },
       [](QWidget*) {}},
      {"mobile operator's answer", 61, "Edit7", kOperatorAnswer,
       [this] { AnswerData(0xB6, (std::string(kOperatorAnswer) + ";").c_str()); }, Pressing("Button5")},
      {"cash in the register", 9, "Edit2", "12345678.90",
       [this] {
         AnswerData(0x6E, "12345678.90;");
         AnswerData(0x77, "12345678.90;");
       },
       Pressing("Button3")},  // "Служебный внос"
  };
}

TEST_F(LongTextEditsTest, ShowTheStartOfTheTextAndTheWholeAsToolTip) {
  std::vector<Case> cases = CommandTestCases();
  for (Case& c : OtherCases()) cases.push_back(std::move(c));
  for (const Case& c : cases) {
    SCOPED_TRACE("Form" + std::to_string(c.window) + " " + c.edit + ": " + c.name);
    QWidget* window = app::WindowByNumber(c.window);
    ASSERT_NE(window, nullptr);
    auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
    ASSERT_NE(edit, nullptr);
    ReopenPort();
    WriteIni(InitialIni());
    c.before();
    const auto check = [&] {
      const QSize size = window->size();
      c.act(window);
      testsupport::RevealPage(edit);
      EXPECT_EQ(edit->text().toStdString(), c.text);
      EXPECT_TRUE(testsupport::ShowsTextFromStart(edit)) << "cursor at " << edit->cursorPosition();
      EXPECT_EQ(edit->toolTip().toStdString(), c.hint ? std::string(c.hint) + "\n" + c.text : c.text);
      EXPECT_EQ(window->width(), size.width());
      EXPECT_EQ(window->height(), size.height());
    };
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
      ShowModal(dialog, check);
      OnModal(dialog, [] {});  // a later window that shows this one modally only shows it
    } else {
      window->show();  // laid out as the engineer sees it
      ui::ProcessMessages();
      check();
      window->hide();
    }
    reg_.ClearFaults();
    sim::RegisterDefaultCommands(reg_);
  }
}

}  // namespace
}  // namespace windowtest

// Wireless test window: 95h stores the echo server as network 10, 99h runs the echo
// exchange, then BCh (WiFi) or B5h (GPRS) polls the link quality five times.
#include "wireless/wireless_test_window.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <string>

#include "link/link.h"
#include "network/net_value_codec.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/report_texts.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/presenter.h"
#include "ui/progress.h"
#include "wireless/gprs_module_window.h"
#include "wireless/wifi_params_window.h"
#include "wireless/wireless_values.h"

TForm64* Form64 = nullptr;

namespace {

constexpr int kSetServer = 0x95;
constexpr int kEchoTest = 0x99;
constexpr int kRouterLink = 0xBC;
constexpr int kConnectionInfo = 0xB5;
constexpr int kPauseMs = 1000;
constexpr int kPolls = 5;
// Both values double as item indexes of ComboBox1: RunCheck selects them there, and Button1Click
// compares the current index with them.
constexpr int kWiFiInterface = 0;
constexpr int kGprsInterface = 1;

const QString kHeading = QStringLiteral("Информация о соединении:\n  ");

QString StatusTextOf(const qzlink::TReply& reply) { return status::StatusBytesText(reply.StatusBytes); }

}  // namespace

TForm64::TForm64(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit7);
  setObjectName(QStringLiteral("Form64"));
  setWindowFlags(status::kToolWindowFlags);
  Edit9->setText(session::DefaultAccessPassword());
  ComboBox1->setCurrentIndex(-1);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm64::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TForm64::Edit1Change);
  connect(Edit3, &QLineEdit::textChanged, this, &TForm64::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &TForm64::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm64::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm64::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm64::Button4Click);
}

void TForm64::FormActivate() {
  ui::SetProgressRange(ProgressBar1, 0, 100);
  ui::SetProgressPosition(ProgressBar1, 0);
  ui::SetProgressRange(ProgressBar2, 0, 100);
  ui::SetProgressPosition(ProgressBar2, 0);
  ComboBox1->setCurrentIndex(-1);
}

void TForm64::Edit1Change() {
  if (running_) return;  // the run sets the buttons again when it ends
  Button1->setEnabled(!Edit1->text().isEmpty() && !Edit2->text().isEmpty() && !Edit3->text().isEmpty() &&
                      ComboBox1->currentIndex() >= 0);
}

// Brackets the exchanges of a run. running_ must change first, because Edit1Change returns early
// while it is set; releasing Button1 goes through that method so that an incomplete form leaves it
// disabled.
void TForm64::SetBusy(bool busy) {
  running_ = busy;
  for (QPushButton* b : {Button2, Button3, Button4}) b->setEnabled(!busy);
  if (busy) Button1->setEnabled(false);
  else Edit1Change();
}

// A run calls ProcessMessages between its exchanges, so a close request can arrive while later
// steps still have to write to the widgets.
void TForm64::closeEvent(QCloseEvent* event) {
  if (running_) {
    event->ignore();  // the run ends first
    return;
  }
  ui::Form::closeEvent(event);
}

// QDialog answers Escape with reject(), which closeEvent cannot refuse, so the key is swallowed
// here during a run.
void TForm64::keyPressEvent(QKeyEvent* event) {
  if (running_ && event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  ui::Form::keyPressEvent(event);
}

// Works in a fixed order: keep the reply, show its result code, judge it. Callers stop on false
// and read the reply's fields only after true. After a timeout Edit8 keeps its earlier text.
bool TForm64::CheckReply(qzlink::TReply* reply) {
  if (!session::KeepReply(reply)) return false;
  Edit7->setText(session::ResultCodeText(*reply));
  if (session::ReplyIsGood(*reply)) return true;
  ui::ShowMessage(kHeading + session::ReplyReason(*reply));
  if (reply->Has(qzlink::StatusTimeout)) return false;
  Edit8->setText(StatusTextOf(*reply));
  // A refusal or a bad checksum: nothing of the reply is used.
  return false;
}

// Sends one poll, has CheckReply judge it, then turns one field into a percentage: field 0 for
// WiFi, field 2 for GPRS. A GPRS field without a readable number does not end the run: the value
// left in gprs by the poll before is shown again, and the callers start it at 0.
bool TForm64::QualityPoll(Poll kind, QProgressBar* bar, QLabel* label, long long& gprs) {
  ui::ProcessMessages();
  const std::string password = platform::ToCp1251(Edit9->text());
  qzlink::TReply* reply = kind == Poll::WiFi ? qzlink::SendCommand(kRouterLink, password + ";")
                                             : qzlink::SendCommand(kConnectionInfo, password + ";1;");
  if (!CheckReply(reply)) return false;
  int quality = 0;
  if (kind == Poll::WiFi) {
    const std::optional<int> percent = wireless::RouterLinkQuality(reply->Field(0));
    if (!percent) {
      ui::ShowMessage(QStringLiteral("Соединение с роутером: Нет соединения"));
      return false;
    }
    quality = *percent;
  } else {
    // The signal quality (0..31) is field 2; field 1 holds the connection flags.
    if (const std::optional<long long> v = wireless::LeadingHex(reply->Field(2))) gprs = *v;
    // For example, field "1F" reads as 31, and 31 * 25 / 8 gives 96 %.
    quality = wireless::GprsQualityPercent(gprs);
  }
  label->setText(QString::number(quality) + QLatin1Char('%'));
  ui::SetProgressPosition(bar, quality);
  Edit7->setText(session::ResultCodeText(*reply));
  Edit8->setText(StatusTextOf(*reply));
  ui::ProcessMessages();
  ui::Pause(kPauseMs);
  return true;
}

// All input is checked before SetBusy, so a bad address, port, text or password sends nothing and
// leaves the buttons as they were.
void TForm64::Button1Click() {
  if (running_) return;
  std::string address;
  if (!network::AddressToHex(platform::ToCp1251(Edit1->text()), address)) {
    ui::ShowMessage(QString::fromUtf8(network::kBadAddressMessage));
    return;
  }
  std::string port;
  if (!network::Word16ToHex(platform::ToCp1251(Edit2->text()), port)) {
    ui::ShowMessage(QString::fromUtf8(network::kBadPortMessage));
    return;
  }
  if (!session::CheckParam(Edit3->text(), Label4->text().chopped(1)) ||
      !session::CheckParam(Edit9->text(), QStringLiteral("Пароль")))
    return;
  const std::string password = platform::ToCp1251(Edit9->text());
  SetBusy(true);
  // The steps sit in a lambda so that each early return still reaches SetBusy(false) below;
  // returning from the method itself would leave the window locked.
  const auto run = [&] {
    ui::Pause(kPauseMs);
    if (!CheckReply(qzlink::SendCommand(kSetServer, password + ";10;" + address + ";" + port + ";;"))) return;
    // The reply went straight into CheckReply, so its status bytes are fetched from the kept
    // LastReply.
    Edit8->setText(StatusTextOf(*session::State().LastReply));
    ui::Pause(kPauseMs);
    qzlink::TReply* reply =
        qzlink::SendCommand(kEchoTest, password + ";10;" + platform::ToCp1251(Edit3->text()) + ";");
    if (!CheckReply(reply)) return;
    Edit8->setText(StatusTextOf(*reply));
    ui::Pause(kPauseMs);
    const std::string volumeText(reply->Field(1));
    const std::string timeText(reply->Field(2));
    const std::optional<long long> time = wireless::WholeNumber(timeText);
    // -1 must be tested before the general negative case, which would also catch it: "-1" reports
    // no echo server, "-5" a wireless error. Both leave Edit4 to Edit6 untouched. A time that is
    // no whole number passes both tests and is shown as it came, without a speed.
    if (time && *time == -1) {
      ui::ShowMessage(QStringLiteral("Нет связи с эхо-сервером"));
      return;
    }
    if (time && *time < 0) {
      ui::ShowMessage(QStringLiteral("Ошибка беспроводного интернета"));
      return;
    }
    Edit4->setText(platform::FromCp1251(volumeText));
    Edit5->setText(platform::FromCp1251(timeText));
    // No speed without a whole volume and a time above 0.
    const std::optional<long long> volume = wireless::WholeNumber(volumeText);
    // A volume of 2000 and a time of 500 give 2000 * 1000 / 500 = 4000.
    const std::optional<long long> speed = volume && time ? wireless::EchoSpeed(*volume, *time) : std::nullopt;
    Edit6->setText(speed ? QString::number(*speed) : QString());
    repaint();
    ui::ProcessMessages();
    // With neither interface selected the run ends here, with the echo results shown and no poll
    // sent.
    const int interface = ComboBox1->currentIndex();
    if (interface != kWiFiInterface && interface != kGprsInterface) return;
    ui::Pause(kPauseMs);
    long long gprs = 0;
    for (int i = 0; i < kPolls; ++i)
      if (!QualityPoll(interface == kWiFiInterface ? Poll::WiFi : Poll::Gprs, ProgressBar2, Label12, gprs)) return;
    Label13->clear();
  };
  run();
  SetBusy(false);
}

// Runs the setup window, then the polls, without the echo exchange. The window is marked busy
// before the setup window opens, so it can be neither closed nor started again while that one is
// up. The first failed poll stops the loop, and the wait text then stays in Label13.
void TForm64::RunCheck(int interface, QDialog* setupWindow, Poll kind) {
  if (running_) return;
  if (!session::CheckParam(Edit9->text(), QStringLiteral("Пароль"))) return;
  ComboBox1->setCurrentIndex(interface);
  Edit1Change();
  Label13->clear();
  Label14->clear();
  Label10->clear();
  ui::SetProgressPosition(ProgressBar1, 0);
  Label13->setText(QStringLiteral("Ждите"));
  Label13->repaint();
  ui::ProcessMessages();
  SetBusy(true);
  if (setupWindow != nullptr) ui::ShowModal(setupWindow);
  ui::Pause(kPauseMs);
  long long gprs = 0;
  bool completed = true;
  for (int i = 0; i < kPolls && completed; ++i) completed = QualityPoll(kind, ProgressBar1, Label10, gprs);
  if (completed) Label13->clear();
  SetBusy(false);
}

// The global window pointer is read at the click; if it is null, RunCheck skips the setup and goes
// straight to the polls.
void TForm64::Button3Click() { RunCheck(kWiFiInterface, Form56, Poll::WiFi); }

void TForm64::Button4Click() { RunCheck(kGprsInterface, Form61, Poll::Gprs); }

void TForm64::Button2Click() { close(); }

#include "moc_wireless_test_window.cpp"

// WiFi parameters window: BAh writes and BBh reads the network name, modes and password,
// BCh checks the link to the router, B3h switches the modules, 80h shows the status.
#include "link/reply.h"

#include "wireless/wifi_params_window.h"

#include <QHideEvent>

#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"
#include "wireless/wireless_config.h"

TForm56* Form56 = nullptr;

namespace {

constexpr int kWriteWiFi = 0xBA;
constexpr int kReadWiFi = 0xBB;
constexpr int kRouterLink = 0xBC;
constexpr int kModuleAction = 0xB3;
// Action numbers for kModuleAction, sent as the field after the 4. Zero is an action like the
// others, so it must not be used to mean "none".
constexpr int kBluetoothOff = 3;
constexpr int kGsmOff = 0;
constexpr int kWiFiOn = 10;
constexpr int kWiFiOff = 9;
// ModuleStep waits this long after every good step, the last one included.
constexpr int kStepPauseMs = 1000;

const QString kWiFiHeading = QStringLiteral("Ошибка команды настройки WiFi:\n  ");

// The password the file keeps is sealed with a key that cannot open it, or is in the clear.
bool UnopenedOrClear(const QString& ini) {
  // Looks at the raw stored value, not the opened one, since the answer depends on how the file
  // keeps it.
  const session::TextKey& key = session::cfg::WiFiPassword;
  const std::optional<QString> stored =
      platform::ReadProfileValue(ini, QString::fromUtf8(key.section), QString::fromUtf8(key.key));
  // Nothing stored means there is nothing to preserve, so FormClose writes the field in the
  // ordinary way.
  if (!stored || stored->isEmpty()) return false;
  // Opening is tried only on a value that is sealed; one in the clear counts at once.
  return !platform::IsSealedSecret(*stored) || !platform::RevealSecret(*stored);
}

}  // namespace

// Handlers are connected before FormCreate sets the starting values, and that last step also puts
// the first preview into Edit3.
TForm56::TForm56(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit4);
  // The SSID (from the configuration or the register) and the preview it grows.
  for (QLineEdit* edit : {Edit1, Edit3}) ui::ShowTextFromStart(edit);
  setObjectName(QStringLiteral("Form56"));
  setWindowFlags(status::kToolWindowFlags);
  Edit5->setText(session::DefaultAccessPassword());
  connect(Edit1, &QLineEdit::textChanged, this, &TForm56::Edit1Change);
  // activated comes only from a choice by the user, not from setCurrentIndex, while textChanged
  // also fires on setText. Code that sets the combo boxes must therefore rebuild the preview
  // itself if it has to be current.
  connect(ComboBox1, &QComboBox::activated, this, &TForm56::ComboBox1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TForm56::Edit2Change);
  connect(ComboBox2, &QComboBox::activated, this, &TForm56::ComboBox2Change);
  connect(Button1, &QPushButton::clicked, this, &TForm56::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm56::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm56::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm56::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm56::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm56::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm56::Button7Click);
  FormCreate();
}

// Starts from empty parameters; the values from the configuration file come later, in FormShow.
void TForm56::FormCreate() {
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
  kept_ = wireless::WiFiParams{};
  Edit3->setText(wireless::MaskedWiFiParamText(kept_));
  Button7->setEnabled(true);
}

// The keys are loaded before the window is shown: a message they bring (a password that
// cannot be opened) then comes before the window is on the screen, which lets it keep its
// own size.
void TForm56::setVisible(bool visible) {
  // Only a change from hidden to visible loads the file; another show() on an open window would
  // otherwise overwrite what the user has typed.
  if (visible && !isVisible()) FormShow();
  ui::Form::setVisible(visible);
}

void TForm56::hideEvent(QHideEvent* event) {
  ui::Form::hideEvent(event);
  // A spontaneous hide comes from the window system, such as minimising. Only a hide made by the
  // program counts as closing and saves the fields.
  if (!event->spontaneous()) FormClose();
}

// Fills the fields from the configuration file; FormClose writes the same four keys back.
void TForm56::FormShow() {
  const QString ini = session::ConfigPath();
  Edit1->setText(session::ReadKey(ini, session::cfg::Ssid));
  ComboBox1->setCurrentIndex(wireless::ModeIndex(session::ReadKey(ini, session::cfg::AuthorizationMode),
                                                 ComboBox1->count()));
  ComboBox2->setCurrentIndex(wireless::ModeIndex(session::ReadKey(ini, session::cfg::EncryptMode),
                                                 ComboBox2->count()));
  Edit2->setText(wireless::ReadAndSealSecret(ini, session::cfg::WiFiPassword));
  // Read back from the edit, which may shorten or alter a text it is given, so that FormClose
  // compares like with like and sees only real changes by the user.
  shownPassword_ = Edit2->text();
}

// Saves the four parameters whenever the window is hidden, whether or not they were sent to the
// device. A changed password is always handed over for writing; an unchanged one is compared with
// the file first, so that a stored value that could not be opened is not replaced by what the
// field shows.
void TForm56::FormClose() {
  // Declared first so that its scope covers every read and write below.
  const platform::ProfileReportScope oneMessage;
  const QString ini = session::ConfigPath();
  session::WriteKeyKeepingLonger(ini, session::cfg::Ssid, Edit1->text());
  session::WriteKey(ini, session::cfg::AuthorizationMode, QString::number(ComboBox1->currentIndex()));
  session::WriteKey(ini, session::cfg::EncryptMode, QString::number(ComboBox2->currentIndex()));
  // Written sealed at every close. A password left as shown keeps a sealed value that
  // cannot be opened now; one kept in the clear is sealed in place, or stays, said once per
  // start, when there is no key to seal it.
  if (Edit2->text() == shownPassword_ && UnopenedOrClear(ini))
    session::SealKeptSecret(ini, session::cfg::WiFiPassword);
  else
    session::WriteSecretKey(ini, session::cfg::WiFiPassword, Edit2->text());
}

// Takes the four inputs into kept_, from which Button3Click builds its command, and shows them in
// Edit3 in masked form. The two must be updated together, or the preview would differ from what is
// sent.
void TForm56::RebuildPreview() {
  kept_ = wireless::WiFiParams{Edit1->text(), ComboBox1->currentIndex(), ComboBox2->currentIndex(), Edit2->text()};
  Edit3->setText(wireless::MaskedWiFiParamText(kept_));
}

void TForm56::Edit1Change() { RebuildPreview(); }
void TForm56::ComboBox1Change() { RebuildPreview(); }
void TForm56::Edit2Change() { RebuildPreview(); }
void TForm56::ComboBox2Change() { RebuildPreview(); }

// Blocks a second command while one is running; this matters most in Button5Click, where ui::Pause
// handles clicks between the steps. Button1 is left out, so the window can still be closed.
void TForm56::SetExchangeButtons(bool enabled) {
  for (QPushButton* b : {Button2, Button3, Button4, Button5, Button6, Button7}) b->setEnabled(enabled);
}

// Checks only the command password in Edit5, which the exchanges built here put first in their
// data; the network password is checked in Button3Click.
bool TForm56::CheckParams() const {
  return session::CheckParam(Edit5->text(), QStringLiteral("Пароль команды"));
}

void TForm56::Button1Click() { close(); }

// Writes the parameters to the device: the command password, a semicolon, then the text made from
// kept_.
void TForm56::Button3Click() {
  // What the window shows at the press is what is written.
  RebuildPreview();
  // The index is -1 when nothing is selected in the combo box.
  if (kept_.authMode < 0) {
    ui::ShowMessage(QStringLiteral("Не выбран режим авторизации!"));
    return;
  }
  if (kept_.encryptMode < 0) {
    ui::ShowMessage(QStringLiteral("Не выбран алгоритм шифрования!"));
    return;
  }
  // All checks come before the buttons are disabled, so none of these returns can leave them grey.
  if (!CheckParams() || !session::CheckParam(kept_.ssid, QStringLiteral("Наименование сети WiFi (SSID)")) ||
      !session::CheckParam(kept_.password, QStringLiteral("Пароль")))
    return;
  SetExchangeButtons(false);
  Label8->clear();
  qzlink::TReply* reply = qzlink::SendCommand(
      kWriteWiFi, platform::ToCp1251(Edit5->text() + QLatin1Char(';') + wireless::WiFiParamText(kept_)));
  // The reply may be read only if KeepReply accepts it, so the result is remembered while the
  // buttons are restored.
  const bool kept = session::KeepReply(reply);
  if (kept) Edit4->setText(session::ResultCodeText(*reply));
  // Enabled again before any return and before JudgeReply, so that every outcome leaves the window
  // usable.
  SetExchangeButtons(true);
  if (!kept || !session::JudgeReply(*reply, kWiFiHeading)) return;
  Edit4->setText(QStringLiteral("0000"));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Reads the parameters from the device into the fields, replacing what was typed there. Since
// FormClose saves whatever the fields hold, the values read also end up in the configuration file.
void TForm56::Button2Click() {
  if (!CheckParams()) return;
  SetExchangeButtons(false);
  Label8->clear();
  qzlink::TReply* reply = qzlink::SendCommand(kReadWiFi, platform::ToCp1251(Edit5->text() + QLatin1Char(';')));
  const bool kept = session::KeepReply(reply);
  if (kept) Edit4->setText(session::ResultCodeText(*reply));
  SetExchangeButtons(true);
  if (!kept || !session::JudgeReply(*reply, kWiFiHeading)) return;
  Edit4->setText(QStringLiteral("0000"));
  // This already triggers a rebuild through textChanged, with the other inputs still old. The
  // explicit RebuildPreview after the fourth field is the one that sees the complete set.
  Edit1->setText(platform::FromCp1251(reply->Field(0)));
  ComboBox1->setCurrentIndex(wireless::ModeIndex(platform::FromCp1251(reply->Field(1)), ComboBox1->count()));
  ComboBox2->setCurrentIndex(wireless::ModeIndex(platform::FromCp1251(reply->Field(2)), ComboBox2->count()));
  Edit2->setText(platform::FromCp1251(reply->Field(3)));
  RebuildPreview();
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Asks for the link to the router. Label8 is cleared before the exchange, so a failed query leaves
// it empty and does not show an old state.
void TForm56::Button4Click() {
  if (!CheckParams()) return;
  SetExchangeButtons(false);
  Label8->clear();
  qzlink::TReply* reply = qzlink::SendCommand(kRouterLink, platform::ToCp1251(Edit5->text() + QLatin1Char(';')));
  const bool kept = session::KeepReply(reply);
  if (kept) Edit4->setText(session::ResultCodeText(*reply));
  SetExchangeButtons(true);
  if (!kept || !session::JudgeReply(*reply, QStringLiteral("Ошибка команды связи с роутером:\n  "))) return;
  const QString link = platform::FromCp1251(reply->Field(0));
  // An empty first field in a good reply means no connection; any other text is shown after the
  // "connected" wording.
  Label8->setText(link.isEmpty() ? QStringLiteral("Нет соединения") : QStringLiteral("Соединение установлено: ") + link);
}

// Sends one module action and returns true only for a good reply, after the pause. With password
// P, kBluetoothOff gives P;4;3; as data. The caller keeps the buttons disabled, as the pause lets
// other events through.
bool TForm56::ModuleStep(int action, const QString& heading) {
  qzlink::TReply* reply = qzlink::SendCommand(
      kModuleAction, platform::ToCp1251(Edit5->text() + QStringLiteral(";4;") + QString::number(action) + QLatin1Char(';')));
  if (!session::KeepReply(reply)) return false;
  Edit4->setText(session::ResultCodeText(*reply));
  // A reply that is not good (time-out, bad checksum or a refusal) ends the sequence.
  if (!session::JudgeReply(*reply, heading)) return false;
  ui::Pause(kStepPauseMs);
  return true;
}

// Switches the device over to WiFi in three steps, with the other two modules turned off first.
void TForm56::Button5Click() {
  if (!CheckParams()) return;
  Edit4->clear();
  SetExchangeButtons(false);
  // The && chain stops at the first step that fails: if GSM does not switch off, WiFi is not
  // switched on, and Bluetooth stays off, as nothing is undone.
  const bool done = ModuleStep(kBluetoothOff, QStringLiteral("Выключение Bluetooth:\n  ")) &&
                    ModuleStep(kGsmOff, QStringLiteral("Выключение GSM:\n  ")) &&
                    ModuleStep(kWiFiOn, QStringLiteral("Включение WiFi:\n  "));
  SetExchangeButtons(true);
  if (done) ui::ShowMessage(QStringLiteral("Выполнено!"));
}

// A single action that does not go through ModuleStep, so no pause follows it.
void TForm56::Button6Click() {
  if (!CheckParams()) return;
  Edit4->clear();
  qzlink::TReply* reply = qzlink::SendCommand(
      kModuleAction, platform::ToCp1251(Edit5->text() + QStringLiteral(";4;") + QString::number(kWiFiOff) + QLatin1Char(';')));
  if (!session::KeepReply(reply)) return;
  Edit4->setText(session::ResultCodeText(*reply));
  // The result is not needed, because nothing depends on success after this point.
  session::JudgeReply(*reply, QStringLiteral("Выключение WiFi:\n  "));
}

void TForm56::Button7Click() {
  int err = 0;
  // Uses the default access password, not the one in Edit5, which is why CheckParams is not called
  // here.
  qzlink::TReply* reply = qzlink::GetDiagnosticInfo(session::DefaultAccessPasswordCp1251(), &err);
  if (!session::KeepReply(reply, err)) return;
  Edit4->setText(session::ResultCodeText(*reply));
  // A reply can be bad and still carry data: the message is shown first, then the status window
  // opens with those bytes.
  if (!session::ReplyIsGood(*reply)) {
    ui::ShowMessage(QStringLiteral("Проверка состояния регистратора:\n  ") + session::ReplyReason(*reply));
    // Without a fresh, whole answer there are no status bytes to show.
    if (!session::ReplyCarriesData(*reply)) return;
  }
  status::ShowLastReplyStatus();
}

#include "moc_wifi_params_window.cpp"

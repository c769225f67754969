// GPRS module set-up window: B4h network settings, B3h module actions, B5h connection
// information into the flag boxes and the bar, B6h operator and balance queries.
#include "wireless/gprs_module_window.h"

#include <algorithm>
#include <array>
#include <optional>

#include "link/link.h"
#include "platform/cp1251.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "status/report_texts.h"
#include "status/status_bytes.h"
#include "status/window_flags.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"
#include "ui/progress.h"
#include "wireless/wireless_config.h"
#include "wireless/wireless_values.h"

TForm61* Form61 = nullptr;

namespace {

constexpr int kModuleAction = 0xB3;
constexpr int kNetworkSetting = 0xB4;
constexpr int kConnectionInfo = 0xB5;
constexpr int kOperatorQuery = 0xB6;

// The status bytes of a reply as text for Edit4.
QString StatusTextOf(const qzlink::TReply& reply) { return status::StatusBytesText(reply.StatusBytes); }

}  // namespace

// setupUi comes first because it creates the widgets used below. ComboBox2 starts with nothing
// chosen, which Button5Click sends as query -1.
TForm61::TForm61(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit3);
  ui::ShowTextFromStart(Edit7);  // the operator's answer
  setObjectName(QStringLiteral("Form61"));
  setWindowFlags(status::kToolWindowFlags);
  Edit1->setText(session::DefaultAccessPassword());
  ComboBox2->setCurrentIndex(-1);
  connect(Button1, &QPushButton::clicked, this, &TForm61::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm61::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm61::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm61::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm61::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm61::Button6Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TForm61::SpeedButton2Click);
}

// Replaces whatever the three fields hold, including text typed since the last call.
void TForm61::LoadProviderSettings(const QString& ini) {
  Edit2->setText(session::ReadKey(ini, session::cfg::Provider));
  Edit5->setText(session::ReadKey(ini, session::cfg::Ussd));
  Edit6->setText(wireless::ReadAndSealSecret(ini, session::cfg::PinCode));
}

// Every call returns the module action to the first entry, so an earlier choice in ComboBox1 does
// not survive it.
void TForm61::FormActivate() { ComboBox1->setCurrentIndex(0); }

// The common path of the four command handlers. True means the reply is good and its fields may be
// read; Edit3 then holds the result code, and Edit4 is left to the caller. On false the handler
// must stop at once, and a reply that was kept but is not good has already been reported under the
// heading.
bool TForm61::CheckReply(qzlink::TReply* reply, const QString& heading) {
  if (!session::KeepReply(reply)) return false;
  Edit3->setText(session::ResultCodeText(*reply));
  if (session::ReplyIsGood(*reply)) return true;
  ui::ShowMessage(heading + session::ReplyReason(*reply));
  // After a time-out Edit4 keeps its text; for other failures it shows the status bytes that came
  // with the reply.
  if (reply->Has(qzlink::StatusTimeout)) return false;
  Edit4->setText(StatusTextOf(*reply));
  // A refusal or a bad checksum: nothing of the reply is used.
  return false;
}

// Sends the module action chosen in ComboBox1. Both result fields are cleared before the exchange,
// so a failure cannot leave an earlier result standing as if it were new.
void TForm61::Button2Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  Edit3->clear();
  Edit4->clear();
  // The number sent is the position of the first entry whose text matches exactly: with password P
  // and the third of three different entries, the data is P;4;2; and a text that matches no entry
  // gives -1.
  const int action = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  qzlink::TReply* reply = qzlink::SendCommand(
      kModuleAction, platform::ToCp1251(Edit1->text() + QStringLiteral(";4;") + QString::number(action) + QLatin1Char(';')));
  if (!CheckReply(reply, QStringLiteral("Начальная инициализация:\n  "))) return;
  Edit4->setText(StatusTextOf(*reply));
}

// Writes each ticked setting with a command of its own, in the order of the table. A failure stops
// the run, but settings already accepted by then stay written in the module.
void TForm61::Button3Click() {
  struct Setting {
    QCheckBox* mark;
    QLineEdit* value;
    // The part between password and value that tells the settings apart: with password P and value
    // V, the second row sends P;4;V;.
    const char* literal;
    QString field;
  };
  const std::array<Setting, 3> settings = {{{CheckBox1, Edit2, ";1;", QStringLiteral("Провайдер")},
                                            {CheckBox2, Edit5, ";4;", QStringLiteral("Запрос (USSD код)")},
                                            {CheckBox3, Edit6, ";5;", QStringLiteral("PIN-код SIM карты")}}};
  // This return also ensures that at least one command is sent, so reply is not null when it is
  // read after the loop.
  if (!CheckBox1->isChecked() && !CheckBox2->isChecked() && !CheckBox3->isChecked()) {
    ui::ShowMessage(QStringLiteral("Внимание! Ни одна из настроек сети не отмечена на установку!"));
    return;
  }
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // All ticked values are checked before the first command, so a bad PIN field does not leave the
  // provider already changed.
  for (const Setting& s : settings)
    if (s.mark->isChecked() && !session::CheckParam(s.value->text(), s.field)) return;
  qzlink::TReply* reply = nullptr;
  for (const Setting& s : settings) {
    if (!s.mark->isChecked()) continue;
    reply = qzlink::SendCommand(kNetworkSetting, platform::ToCp1251(Edit1->text() + QLatin1String(s.literal) +
                                                                    s.value->text() + QLatin1Char(';')));
    if (!CheckReply(reply, QStringLiteral("Установить настройки сети:\n  "))) return;
  }
  // The reply here is the one to the last ticked setting.
  Edit3->setText(session::ResultCodeText(*reply));
  Edit4->setText(StatusTextOf(*reply));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Reads five fields of connection state and spreads them over the check boxes, the bar and
// Label11. The widgets change only after a good reply, so a failed query leaves the earlier
// picture in place.
void TForm61::Button4Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  qzlink::TReply* reply =
      qzlink::SendCommand(kConnectionInfo, platform::ToCp1251(Edit1->text() + QStringLiteral(";1;")));
  if (!CheckReply(reply, QStringLiteral("Информация о соединении:\n  "))) return;
  const wireless::GprsInfo info =
      wireless::DecodeGprsInfo({reply->Field(0), reply->Field(1), reply->Field(2), reply->Field(3), reply->Field(4)});
  // A field that holds no number leaves its boxes as they are.
  const auto bit = [](const std::optional<long long>& field, QCheckBox* box, long long mask) {
    // A field with a number sets the box both ways: the box is cleared when the masked bit is 0.
    if (field) box->setChecked((*field & mask) != 0);
  };
  bit(info.fields[0], CheckBox4, 0x01);
  bit(info.fields[1], CheckBox12, 0x01);
  // Bit 2 of the same field as CheckBox12: a value of 5 ticks both boxes, 4 ticks only CheckBox13.
  bit(info.fields[1], CheckBox13, 0x04);
  if (info.fields[2]) {
    // Narrowed before the cast, since a large long long would not fit an int; the helper then
    // clamps to the bar's own range. Label11 shows the number as received.
    ui::SetProgressPosition(ProgressBar1, static_cast<int>(std::clamp<long long>(*info.fields[2], -1, 1000)));
    Label11->setText(QString::number(*info.fields[2]));
  }
  bit(info.fields[3], CheckBox5, 0x01);
  const std::array<QCheckBox*, 6> flags = {CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox10, CheckBox11};
  // Box i follows bit i, from CheckBox6 on bit 0 to CheckBox11 on bit 5. A value of 33 (0x21)
  // ticks just these two and clears the four between; higher bits are ignored.
  for (size_t i = 0; i < flags.size(); ++i) bit(info.fields[4], flags[i], 1LL << i);
  Edit3->setText(session::ResultCodeText(*reply));
  Edit4->setText(StatusTextOf(*reply));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm61::Button5Click() {
  if (!session::CheckParam(Edit1->text(), QStringLiteral("Пароль"))) return;
  // Without a selection the text is not looked up, and -1 goes into the command: P;-1; for
  // password P.
  const int query = ComboBox2->currentIndex() < 0
                        ? -1
                        : ComboBox2->findText(ComboBox2->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  qzlink::TReply* reply = qzlink::SendCommand(
      kOperatorQuery, platform::ToCp1251(Edit1->text() + QLatin1Char(';') + QString::number(query) + QLatin1Char(';')));
  if (!CheckReply(reply, QStringLiteral("Информация о мобильном операторе:\n  "))) return;
  Edit4->setText(StatusTextOf(*reply));
  // Text travels in code page 1251 both ways, hence the conversion here and in each command. Edit7
  // keeps the previous answer when the query fails.
  Edit7->setText(platform::FromCp1251(reply->Field(0)));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

// Resets the bar and the ten boxes that Button4Click fills; it works on the window alone and sends
// nothing to the module.
void TForm61::Button6Click() {
  ui::SetProgressPosition(ProgressBar1, 0);
  for (QCheckBox* box : {CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox10, CheckBox11,
                         CheckBox12, CheckBox13})
    box->setChecked(false);
}

void TForm61::SpeedButton2Click() { status::ShowStatusBytesForm(); }

void TForm61::Button1Click() { close(); }

#include "moc_gprs_module_window.cpp"

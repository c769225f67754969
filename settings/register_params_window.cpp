// Register parameters window: 28h reads the parameters, 27h writes them; after a good
// write on a serial connection the port follows the main window's speed.
#include "link/reply.h"

#include "settings/register_params_window.h"

#include <optional>

#include "link/link.h"
#include "link/wrappers.h"
#include "platform/cp1251.h"
#include "platform/format.h"
#include "session/access_password.h"
#include "session/config_keys.h"
#include "session/input_check.h"
#include "session/main_services.h"
#include "session/model_rules.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "session/session_state.h"
#include "status/status_bytes.h"
#include "ui/presenter.h"

TForm26* Form26 = nullptr;

namespace {

const QString kHeading = QStringLiteral("Печать дневных отчетов:\n  ");
const QString kPasswordField = QStringLiteral("Пароль");
// Item 11 of ComboBox2 stands for an unchanged speed and is sent as 0. The index is tied to the
// order of the items in the form, so adding an item before it means changing this constant.
constexpr int kUnchangedSpeedItem = 11;
constexpr int kReplyFields = 7;
constexpr int kSerialConnection = 1;

// The leading hexadecimal digits of a text (after blanks); 0 without digits.
int LeadingHex(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  int value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    // The first character that is no hexadecimal digit ends the number without an error: "8001;"
    // gives 0x8001, and "0x10" gives 0 because it stops at the x.
    if (digit < 0) break;
    // The mask keeps the last four digits and stops the int from overflowing on a long text:
    // "12345" becomes 0x2345.
    value = ((value << 4) | digit) & 0xFFFF;
  }
  return value;
}

// A typed pulse: empty is 0; otherwise hexadecimal digits only.
std::optional<int> CheckPulse(const QString& text, const QString& field) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return 0;
  // A pulse must fit one byte: "1F" gives 31, while "100" is 256 and gets the message. The caller
  // sees nullopt and stops before anything is sent.
  if (const std::optional<long long> v = platform::ParseHexStrict(t); v && *v >= 0 && *v <= 0xFF)
    return static_cast<int>(*v);
  ui::ShowMessage(session::BadNumberMessage(field));
  return std::nullopt;
}

}  // namespace

TForm26::TForm26(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit8);
  setObjectName(QStringLiteral("Form26"));
  Edit5->setText(session::DefaultAccessPassword());
  // These two tables are the single source of the flag bits: reading, writing and the four set and
  // clear buttons all loop over them. A bit without a box, such as 0x0002 here, is ignored on
  // reading and sent as 0 on writing.
  documentBoxes_ = {{CheckBox9, 0x0001}, {CheckBox15, 0x0010}, {CheckBox13, 0x0020}, {CheckBox1, 0x0100},
                    {CheckBox2, 0x0200}, {CheckBox3, 0x0400},  {CheckBox4, 0x0800},  {CheckBox5, 0x1000},
                    {CheckBox6, 0x2000}, {CheckBox7, 0x4000},  {CheckBox8, 0x8000}};
  printBoxes_ = {{CheckBox11, 0x01}, {CheckBox12, 0x02}, {CheckBox14, 0x08},
                 {CheckBox16, 0x10}, {CheckBox17, 0x20}, {CheckBox18, 0x40}};
  connect(Button7, &QPushButton::clicked, this, &TForm26::Button7Click);
  connect(Button6, &QPushButton::clicked, this, &TForm26::Button6Click);
  connect(Button1, &QPushButton::clicked, this, &TForm26::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm26::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm26::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm26::Button4Click);
  connect(Button8, &QPushButton::clicked, this, &TForm26::Button8Click);
  connect(Button5, &QPushButton::clicked, this, &TForm26::Button5Click);
}

// Activation puts the contrast back to its first item, clears the last result code and disables
// the status button until a command brings a reply. The flag boxes, pulses and line length keep
// what they had.
void TForm26::FormActivate() {
  // What the connection decided: the model's two boxes, the speed of a serial link.
  const session::SessionState& state = session::State();
  // smallFontVisible is optional: without a value the box keeps its present visibility. CheckBox18
  // has a plain value and is set on each activation.
  if (state.ModelRules.smallFontVisible) CheckBox17->setVisible(*state.ModelRules.smallFontVisible);
  CheckBox18->setVisible(state.ModelRules.paper57Visible);
  if (session::Main() != nullptr && session::Main()->ConnKind() == kSerialConnection)
    if (const std::optional<int> index = session::BaudIndexOf(state.SerialBaud)) ComboBox2->setCurrentIndex(*index);
  ComboBox1->setCurrentIndex(0);
  Button8->setEnabled(false);
  Edit8->clear();
}

void TForm26::Button7Click() {
  if (!session::CheckParam(Edit5->text(), kPasswordField)) return;
  int err = 0;
  qzlink::TReply* reply = qzlink::GetRegistratorParams(platform::ToCp1251(Edit5->text()), &err);
  if (!session::KeepReply(reply, err)) return;
  Edit8->setText(session::ResultCodeText(*reply));
  // Enabled before the reply is judged, so the status can also be looked at after a failed
  // command.
  Button8->setEnabled(true);
  if (!session::JudgeReply(*reply, kHeading)) return;
  // Fields 0 to 6 are read below, so all seven must be present. A shorter reply is reported here,
  // before any parameter control has been changed.
  if (reply->FieldCount < kReplyFields) {
    ui::ShowMessage(kHeading + QStringLiteral("Неполный ответ регистратора!"));
    return;
  }
  // A speed that does not parse or is not among the known ones leaves the present selection alone;
  // the rest of the reply is still shown.
  const std::optional<long long> speed = platform::ParseIntTrimmed(platform::FromCp1251(reply->Field(0)));
  if (speed)
    if (const std::optional<int> index = session::BaudIndexOf(*speed)) ComboBox2->setCurrentIndex(*index);
  const std::optional<long long> contrast = platform::ParseIntTrimmed(platform::FromCp1251(reply->Field(1)));
  // The contrast is used directly as an item index, so it is held to the number of items in the
  // list.
  if (contrast && *contrast >= 0 && *contrast < ComboBox1->count()) ComboBox1->setCurrentIndex(static_cast<int>(*contrast));
  // Each box is set or cleared from its own bit: "0011" ticks CheckBox9 (0x0001) and CheckBox15
  // (0x0010) and clears the other document boxes.
  const int documentFlags = LeadingHex(reply->Field(2));
  for (const auto& [box, mask] : documentBoxes_) box->setChecked((documentFlags & mask) != 0);
  const int printFlags = LeadingHex(reply->Field(3));
  for (const auto& [box, mask] : printBoxes_) box->setChecked((printFlags & mask) != 0);
  Edit2->setText(platform::FromCp1251(reply->Field(4)));
  Edit3->setText(platform::FromCp1251(reply->Field(5)));
  Edit4->setText(platform::FromCp1251(reply->Field(6)));
  ui::ShowMessage(QStringLiteral("Успешно!"));
}

void TForm26::Button6Click() {
  // Every box counts, shown or hidden.
  int documentFlags = 0;
  for (const auto& [box, mask] : documentBoxes_)
    if (box->isChecked()) documentFlags |= mask;
  int printFlags = 0;
  for (const auto& [box, mask] : printBoxes_)
    if (box->isChecked()) printFlags |= mask;
  // The speed comes from the text of the selected item, not from its index; only the unchanged
  // item is recognised by position.
  const int speed = ComboBox2->currentIndex() == kUnchangedSpeedItem
                        ? 0
                        : static_cast<int>(platform::ParseIntLenient(ComboBox2->currentText()));
  if (!session::CheckParam(Edit5->text(), kPasswordField)) return;
  // The inputs are checked one after another and the first bad one ends the method, so the
  // register gets either the whole set of parameters or nothing.
  const std::optional<int> openPulse = CheckPulse(Edit2->text(), QStringLiteral("Импульс открытия денежного ящика (Hex)"));
  if (!openPulse) return;
  const std::optional<int> closePulse = CheckPulse(Edit3->text(), QStringLiteral("Импульс закрытия денежного ящика (Hex)"));
  if (!closePulse) return;
  const std::optional<long long> nameChars = session::CheckInteger(
      Edit4->text(), 0, 99, QStringLiteral("Количество символов в одной линии наименования товара"));
  if (!nameChars) return;
  int err = 0;
  qzlink::TReply* reply =
      qzlink::SetRegistratorParams(platform::ToCp1251(Edit5->text()), speed, ComboBox1->currentIndex(), documentFlags,
                                   printFlags, *openPulse, *closePulse, static_cast<int>(*nameChars), &err);
  if (!session::KeepReply(reply, err)) return;
  Edit8->setText(session::ResultCodeText(*reply));
  Button8->setEnabled(true);
  // Nothing below runs unless the register accepted the write; otherwise the port would move to a
  // speed the register had not taken.
  if (!session::JudgeReply(*reply, kHeading)) return;

  // A serial link follows the speed: the main window's choice, the configuration, the
  // port closed and opened again. Other links touch no serial port.
  session::MainServices* main = session::Main();
  if (main == nullptr || main->ConnKind() != kSerialConnection) {
    ui::ShowMessage(QStringLiteral("Успешно!"));
    return;
  }
  // Only a speed that BaudIndexOf knows is selected in the main window. For any other, the steps
  // below go on with the SerialBaud already in the session state.
  if (session::BaudIndexOf(speed)) main->SelectSerialSpeed(speed);
  // Read after the selection, so that the configuration and the reopened port use the speed in
  // force at that point.
  const int baud = session::State().SerialBaud;
  session::WriteKey(session::ConfigPath(), session::cfg::Speed, QString::number(baud));
  // The port is closed only after the register has answered, since the reply still arrives at the
  // old speed.
  qzlink::ClosePort();
  ui::ShowMessage(QStringLiteral("Успешно!"));
  // The success message above concerns the write alone. If reopening fails, the parameters stay
  // written and the speed stays saved, and the main window is told that the link is gone.
  if (qzlink::OpenPort(platform::ToCp1251(main->SerialPortName()), baud) == -1) {
    ui::ShowMessage(QStringLiteral("Невозможно подключить порт"));
    main->SerialLinkClosed();
  }
}

void TForm26::Button1Click() {
  // This and the three methods below change only the boxes on screen; the register learns of it
  // when Button6Click sends the flags.
  for (const auto& [box, mask] : documentBoxes_) box->setChecked(false);
}

void TForm26::Button2Click() {
  for (const auto& [box, mask] : documentBoxes_) box->setChecked(true);
}

void TForm26::Button3Click() {
  for (const auto& [box, mask] : printBoxes_) box->setChecked(false);
}

void TForm26::Button4Click() {
  for (const auto& [box, mask] : printBoxes_) box->setChecked(true);
}

void TForm26::Button8Click() { status::ShowLastReplyStatus(); }

void TForm26::Button5Click() { close(); }

#include "moc_register_params_window.cpp"

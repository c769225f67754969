// Acquirer server window: BFh (server 0), FAh and FBh, the network settings printout
// (60h, A6h report 3, 65h) and the parameter file.
#include "network/acquirer_server_window.h"

#include "link/link.h"
#include "link/reply.h"
#include "link/wrappers.h"
#include "network/net_value_codec.h"
#include "network/server_commands.h"
#include "network/server_params_dialogs.h"
#include "network/server_window_setup.h"
#include "network/server_window_steps.h"
#include "platform/cp1251.h"
#include "session/input_check.h"
#include "session/reply_judge.h"
#include "session/result_code.h"
#include "ui/edit_start.h"
#include "ui/presenter.h"

TForm49* Form49 = nullptr;

namespace network {
bool AcquirerFirstActivationDone = false;
}  // namespace network

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kDnsNameField = QStringLiteral("DNS имя эквайера");
// The network settings report of A6h.
constexpr int kNetworkReport = 3;

// Saving and loading both take their dialogs from here, so the two use the same wording and file
// type.
network::ParamsFileDialogs FileDialogs() {
  return network::ServerFileDialogs(QStringLiteral("связи"), QStringLiteral("TX1"));
}

}  // namespace

TForm49::TForm49(QWidget* parent) : ui::Form(parent) {
  // This has to come first: it creates the edits and buttons that the following lines use.
  setupUi(this);
  session::HoldResultCodeTexts(Edit10);
  ui::ShowTextFromStart(Edit9);  // the DNS name
  network::SetUpServerWindow(this, QStringLiteral("Form49"), Edit6);
  network::ConnectServerButtons(this);
  connect(Button6, &QPushButton::clicked, this, &TForm49::Button6Click);
}

// Puts the starting values in once per run. The flag is global rather than a member, so returning
// to the window, or even creating it anew, does not wipe what was read or typed. Edit7, Edit8 and
// Edit9 are not touched.
void TForm49::FormActivate() {
  if (network::AcquirerFirstActivationDone) return;
  CheckBox1->setChecked(false);
  Edit1->setText(QStringLiteral("0.0.0.0"));
  for (QLineEdit* edit : {Edit2, Edit3, Edit4, Edit5}) edit->clear();
  network::AcquirerFirstActivationDone = true;
}

// Reads in two steps: the DNS name with BFh, then the network settings with FAh. The result of the
// first is remembered in nameRead and decides at the end whether success may be reported.
void TForm49::Button1Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdDomainName, network::DomainNameReadText(password, network::kAcquirerServer));
  // A reply that is not kept ends the handler before anything is cleared, so the window still
  // shows its earlier values.
  if (!session::KeepReply(reply)) return;
  Edit9->clear();
  CheckBox2->setChecked(false);
  Edit10->setText(session::ResultCodeText(*reply));
  // A name that could not be read does not stop the reading, but the reading has failed.
  const bool nameRead = session::JudgeReply(*reply, QStringLiteral("Команда чтения DNS :\n  "));
  if (nameRead) {
    // The name is in field 1 and its flag in field 2; the reply is read here because the variable
    // is reused for the second command.
    Edit9->setText(platform::FromCp1251(reply->Field(1)));
    CheckBox2->setChecked(reply->Field(2) == "1");
  }

  reply = qzlink::SendCommand(network::kCmdGetNetwork, network::PasswordText(password));
  if (!session::KeepReply(reply)) return;
  // Clearing comes before the reply is judged, so a timeout or a refusal leaves empty edits
  // instead of old settings that look freshly read. CheckBox1 keeps its state until field 0 is
  // read.
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit8}) edit->clear();
  // Tested before the result code is shown, so after a timeout Edit10 still holds the code of the
  // name command.
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(network::TimeoutMessage());
    return;
  }
  Edit10->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QString())) return;
  // Anything but "0" counts as set, whereas the DNS flag above needs exactly "1".
  CheckBox1->setChecked(reply->Field(0) != "0");
  QLineEdit* const addresses[] = {Edit1, Edit2, Edit3, Edit4};
  // Fields 1 to 4 go to Edit1 to Edit4. The first one that cannot be filled ends the reading, and
  // the edits after it stay empty.
  for (int i = 0; i < 4; ++i)
    if (!network::FillAddress(addresses[i], reply->Field(1 + i))) return;
  QLineEdit* const numbers[] = {Edit5, Edit7, Edit8};
  // Fields 5, 6 and 7 go to Edit5, Edit7 and Edit8; Edit6 is skipped because it holds the
  // password.
  for (int i = 0; i < 3; ++i)
    if (!network::FillWord16(numbers[i], reply->Field(5 + i))) return;
  if (nameRead) ui::ShowMessage(network::SuccessMessage());
}

// Sets the name with BFh first and the network settings with FBh second. The addresses and numbers
// are encoded between the two commands, so a bad entry there stops the second command after the
// first has already been sent.
void TForm49::Button2Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  if (!session::CheckParam(Edit9->text(), kDnsNameField)) return;
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply = qzlink::SendCommand(
      network::kCmdDomainName,
      network::DomainNameSetText(password, network::kAcquirerServer, network::Cp1251(Edit9), CheckBox2->isChecked()));
  if (!session::KeepReply(reply)) return;
  Edit10->setText(session::ResultCodeText(*reply));
  // A refused name does not stop the address from being set, but the whole is no success.
  const bool nameSet = session::JudgeReply(*reply, QStringLiteral("Команда установки DNS :\n  "));

  // The order must match the fields 0 to 7 that Button1Click reads: flag, four addresses, port,
  // period, retry.
  std::vector<std::string> params{CheckBox1->isChecked() ? "1" : "0"};
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4}) {
    // emplace_back adds an empty string and returns a reference for the encoder to fill. The
    // reference is used before the next element is added, so a reallocation of the vector cannot
    // leave it dangling.
    if (!network::EncodeAddress(edit, params.emplace_back(), network::kBadAddressMessage)) return;
  }
  if (!network::EncodeWord16(Edit5, params.emplace_back(), network::kBadPortMessage)) return;
  if (!network::EncodeWord16(Edit7, params.emplace_back(), network::kBadPeriodMessage)) return;
  if (!network::EncodeWord16(Edit8, params.emplace_back(), network::kBadRetryMessage)) return;

  reply = qzlink::SendCommand(network::kCmdSetNetwork, network::DataText(password, params));
  if (!session::KeepReply(reply)) return;
  Edit10->setText(session::ResultCodeText(*reply));
  // JudgeReply stands on the left so that it runs even when the name was refused; with nameSet
  // first, the short circuit would skip judging this reply.
  if (session::JudgeReply(*reply, QStringLiteral("Ошибка настройки сети:\n  ")) && nameSet)
    ui::ShowMessage(QStringLiteral("Success!"));
}

// Prints the network report inside a non-fiscal receipt: open, report, close. A failure to open
// ends the handler, while a failed report is just remembered in printed so that the closing
// command still goes out.
void TForm49::Button6Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  const std::string password = network::Cp1251(Edit6);

  int err = 0;
  qzlink::TReply* reply = qzlink::OpenNonFiscalReceipt(password, &err);
  if (!session::KeepReply(reply, err)) return;
  Edit10->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QString())) return;

  reply = qzlink::PrintAdditionalReport(password, kNetworkReport, 0, 0, &err);
  // No early return from here on, since it would leave the receipt open.
  bool printed = session::KeepReply(reply, err);
  if (printed) {
    Edit10->setText(session::ResultCodeText(*reply));
    printed = session::JudgeReply(*reply, QStringLiteral("Проверка состояния регистратора:\n  "));
  }

  // The receipt opened above is closed whatever the report did.
  reply = qzlink::CloseNonFiscalReceipt(password, &err);
  if (!session::KeepReply(reply, err)) return;
  Edit10->setText(session::ResultCodeText(*reply));
  // The closing reply is judged first, whatever became of the report; success needs both.
  if (session::JudgeReply(*reply, QString()) && printed) ui::ShowMessage(network::SuccessMessage());
}

// Writes ten lines: the flag, eight edits and the DNS flag. Button4Click finds values by position,
// so both lists must change together. The password in Edit6 is not among them.
void TForm49::Button5Click() {
  network::SaveParamsFile(FileDialogs(),
                          {network::FlagLine(CheckBox1->isChecked()), Edit1->text(), Edit2->text(), Edit3->text(),
                           Edit4->text(), Edit5->text(), Edit7->text(), Edit8->text(), Edit9->text(),
                           network::FlagLine(CheckBox2->isChecked())});
}

void TForm49::Button4Click() {
  const std::optional<QStringList> lines = network::LoadParamsFile(FileDialogs(), network::kAcquirerLines);
  // Without a list, nothing in the window changes.
  if (!lines) return;
  const qsizetype n = lines->size();
  if (n > 0) CheckBox1->setChecked(network::FirstLineFlag(lines->at(0)));
  QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit7, Edit8, Edit9};
  // Line i belongs to edits[i - 1], and the limit of 8 is the size of that array. A file of five
  // lines fills the flag and Edit1 to Edit4 and leaves the rest as it was.
  for (qsizetype i = 1; i < n && i <= 8; ++i) edits[i - 1]->setText(lines->at(i));
  if (n > 9) CheckBox2->setChecked(network::LastLineFlag(lines->at(9)));
}

void TForm49::Button3Click() { close(); }

#include "moc_acquirer_server_window.cpp"

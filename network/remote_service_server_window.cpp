// Remote-service server window: BFh (server 1) and D1h read, BFh and D0h set, and the
// parameter file.
#include "network/remote_service_server_window.h"

#include "link/link.h"
#include "link/reply.h"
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

TForm42* Form42 = nullptr;

namespace network {
// Kept outside the form, so it outlives any single TForm42 object.
bool RemoteServiceAutoReadDone = false;
}  // namespace network

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kDnsNameField = QStringLiteral("DNS имя сервера удаленного доступа");

// Shared by Button5Click and Button4Click, so a file is saved and looked for under the same titles
// and extension.
network::ParamsFileDialogs FileDialogs() {
  return network::ServerFileDialogs(QStringLiteral("сервера удаленного доступа"), QStringLiteral("TX2"));
}

}  // namespace

TForm42::TForm42(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit9);
  ui::ShowTextFromStart(Edit10);  // the DNS name
  network::SetUpServerWindow(this, QStringLiteral("Form42"), Edit6);
  network::ConnectServerButtons(this);
}

// Runs two commands, the name first and then the network settings, and shows the result code of
// each in Edit9 in turn. Returning false does not mean that nothing changed: controls filled
// before the failure keep their new values.
bool TForm42::ReadSettings(bool keepEditsOnTimeout) {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return false;
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdDomainName, network::DomainNameReadText(password, network::kRemoteServiceServer));
  if (!session::KeepReply(reply)) return false;
  // Cleared as soon as the reply is kept, so an old name cannot pass for a freshly read one if the
  // command was refused.
  Edit10->clear();
  CheckBox2->setChecked(false);
  Edit9->setText(session::ResultCodeText(*reply));
  // A name that could not be read does not stop the reading, but the reading has failed.
  const bool nameRead = session::JudgeReply(*reply, QStringLiteral("Команда чтения DNS :\n  "));
  if (nameRead) {
    Edit10->setText(platform::FromCp1251(reply->Field(1)));
    // Only "1" checks the box; any other text leaves it cleared.
    CheckBox2->setChecked(reply->Field(2) == "1");
  }

  reply = qzlink::SendCommand(network::kCmdGetRemoteService, network::PasswordText(password));
  if (!session::KeepReply(reply)) return false;
  // These are the edits that the second command fills. Edit10 is missing because the name command
  // has already dealt with it.
  QLineEdit* const shown[] = {Edit4, Edit5, Edit1, Edit2, Edit3, Edit7, Edit8};
  // A reading asked for by button empties the edits before the time-out test, so stale values
  // vanish even when the register does not answer.
  if (!keepEditsOnTimeout)
    for (QLineEdit* edit : shown) edit->clear();
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(network::TimeoutMessage());
    return false;
  }
  // The activation reading empties them only once an answer other than a time-out is there.
  if (keepEditsOnTimeout)
    for (QLineEdit* edit : shown) edit->clear();
  Edit9->setText(session::ResultCodeText(*reply));
  if (!session::JudgeReply(*reply, QStringLiteral("Проверка состояния удаленного доступа :\n  "))) return false;
  // The opposite test to CheckBox2: here everything except "0" counts as on.
  CheckBox1->setChecked(reply->Field(0) != "0");
  // Fields 1 to 4 in this order; the last, Edit4, is the server address that Button2Click sends.
  QLineEdit* const addresses[] = {Edit1, Edit2, Edit3, Edit4};
  // The first field that does not convert stops the reading, and the edits after it stay empty.
  for (int i = 0; i < 4; ++i)
    if (!network::FillAddress(addresses[i], reply->Field(1 + i))) return false;
  // Fields 5 to 7; Edit5 is the port that Button2Click sends.
  QLineEdit* const numbers[] = {Edit5, Edit7, Edit8};
  for (int i = 0; i < 3; ++i)
    if (!network::FillWord16(numbers[i], reply->Field(5 + i))) return false;
  // Good settings with an unread name still count as a failed reading.
  return nameRead;
}

void TForm42::FormActivate() {
  // After one complete reading, activation no longer contacts the register, so values being edited
  // are not overwritten. Until then each activation tries again.
  if (network::RemoteServiceAutoReadDone) return;
  if (ReadSettings(true)) network::RemoteServiceAutoReadDone = true;
}

void TForm42::Button1Click() {
  // Success is announced only for a reading started by button; the activation reading ends
  // silently when it succeeds.
  if (ReadSettings(false)) ui::ShowMessage(network::SuccessMessage());
}

// Sets the name and then the address with the port. Of the values on the form, only those, the
// name's flag and the password are sent; the other edits just show what was read.
void TForm42::Button2Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  if (!session::CheckParam(Edit10->text(), kDnsNameField)) return;
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply =
      qzlink::SendCommand(network::kCmdDomainName, network::DomainNameSetText(password, network::kRemoteServiceServer,
                                                                              network::Cp1251(Edit10),
                                                                              CheckBox2->isChecked()));
  if (!session::KeepReply(reply)) return;
  if (reply->Has(qzlink::StatusTimeout)) ui::ShowMessage(network::TimeoutMessage());
  Edit9->setText(session::ResultCodeText(*reply));
  // A refused name does not stop the address from being set, but the whole is no success.
  const bool nameSet = session::JudgeReply(*reply, QStringLiteral("Команда установки DNS :\n  "));

  std::string address, port;
  // Converted before the second command is built, so an address or port that fails here is never
  // sent.
  if (!network::EncodeAddress(Edit4, address, network::kBadAddressMessage)) return;
  if (!network::EncodeWord16(Edit5, port, network::kBadPortMessage)) return;

  reply = qzlink::SendCommand(network::kCmdSetRemoteService, network::DataText(password, {address, port}));
  if (!session::KeepReply(reply)) return;
  // Leaves before Edit9 is written, so the code shown is still that of the name command.
  if (reply->Has(qzlink::StatusTimeout)) {
    ui::ShowMessage(network::TimeoutMessage());
    return;
  }
  Edit9->setText(session::ResultCodeText(*reply));
  // The reply is judged first, even if the name was refused; nameSet then decides whether success
  // may be reported.
  if (session::JudgeReply(*reply, QStringLiteral("Проверка состояния регистратора:\n  ")) && nameSet)
    ui::ShowMessage(network::SuccessMessage());
}

void TForm42::Button5Click() {
  // Five lines: access flag, address, port, name, name flag. Button4Click relies on these
  // positions.
  network::SaveParamsFile(FileDialogs(), {network::FlagLine(CheckBox1->isChecked()), Edit4->text(), Edit5->text(),
                                          Edit10->text(), network::FlagLine(CheckBox2->isChecked())});
}

void TForm42::Button4Click() {
  const std::optional<QStringList> lines = network::LoadParamsFile(FileDialogs(), network::kRemoteServiceLines);
  if (!lines) return;
  const qsizetype n = lines->size();
  // Each line is guarded by its own count, so a short list changes only the controls it reaches
  // and the rest keep their values.
  if (n > 0) CheckBox1->setChecked(network::FirstLineFlag(lines->at(0)));
  if (n > 1) Edit4->setText(lines->at(1));
  if (n > 2) Edit5->setText(lines->at(2));
  if (n > 3) Edit10->setText(lines->at(3));
  if (n > 4) CheckBox2->setChecked(network::LastLineFlag(lines->at(4)));
}

void TForm42::Button3Click() { close(); }

#include "moc_remote_service_server_window.cpp"

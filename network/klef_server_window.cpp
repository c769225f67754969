// KLEF storage server window: BFh (server 2) and 96h (network 1) read, BFh and 95h set,
// and the parameter file.
#include "network/klef_server_window.h"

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

TForm59* Form59 = nullptr;

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kNetworkField = QStringLiteral("Сетевой номер");
const QString kPeriodField = QStringLiteral("Периодичность связи (сек.)");
const QString kDnsNameField = QStringLiteral("DNS имя сервера для хранения КЛЕФ");

// Loading and saving both take their dialogs from here, so the titles and the extension stay the
// same for the two.
network::ParamsFileDialogs FileDialogs() {
  return network::ServerFileDialogs(QStringLiteral("сервера хранения КЛЕФ"), QStringLiteral("TX3"));
}

}  // namespace

TForm59::TForm59(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit9);
  ui::ShowTextFromStart(Edit10);  // the DNS name
  network::SetUpServerWindow(this, QStringLiteral("Form59"), Edit6);
  network::ConnectServerButtons(this);
}

// Activation puts 1 into the network number, replacing whatever was typed or loaded before.
void TForm59::FormActivate() { Edit2->setText(QStringLiteral("1")); }

// The network number comes from kKlefNetwork, not from Edit2, so editing Edit2 does not change
// what is read. The braces list the controls to fill, and their order matters: result code, DNS
// name, its flag, address, port, period.
void TForm59::Button1Click() {
  network::ReadServerSettings(Edit6, network::kKlefServer, network::kKlefNetwork,
                              QStringLiteral("Проверка состояния сервера хранения КЛЭФ:\n  "),
                              {Edit9, Edit10, CheckBox2, Edit4, Edit5, Edit1});
}

// Sends two commands in turn, first the domain name and then the address with port and period. The
// success message needs both to be accepted.
void TForm59::Button2Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  if (!session::CheckParam(Edit10->text(), kDnsNameField)) return;
  if (!session::CheckParam(Edit2->text(), kNetworkField)) return;
  if (!session::CheckParam(Edit1->text(), kPeriodField)) return;
  // Taken once, so both commands carry the same password.
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply = qzlink::SendCommand(
      network::kCmdDomainName,
      network::DomainNameSetText(password, network::kKlefServer, network::Cp1251(Edit10), CheckBox2->isChecked()));
  if (!session::KeepReply(reply)) return;
  // The code is shown before the reply is judged, so a refusal is visible in Edit9 too. The second
  // command's code later replaces it.
  Edit9->setText(session::ResultCodeText(*reply));
  // A refused name does not stop the address from being set, but the whole is no success.
  const bool nameSet = session::JudgeReply(*reply, QStringLiteral("Команда установки DNS :\n  "));

  std::string address, port;
  // Both conversions must succeed before the address command is built; a value that does not
  // convert ends the handler with its own message.
  if (!network::EncodeAddress(Edit4, address, network::kBadAddressMessage)) return;
  if (!network::EncodeWord16(Edit5, port, network::kBadPortMessage)) return;

  // `reply` is reused here, which is why the outcome of the name command had to be saved in
  // nameSet beforehand.
  reply = qzlink::SendCommand(network::kCmdSetServerAddress,
                              network::ServerAddressSetText(password, network::Cp1251(Edit2), address, port,
                                                            network::Cp1251(Edit1)));
  if (!session::KeepReply(reply)) return;
  Edit9->setText(session::ResultCodeText(*reply));
  // JudgeReply stands left of && so that the second reply is judged even when the name was
  // refused.
  if (session::JudgeReply(*reply, QStringLiteral("Проверка состояния регистратора:\n  ")) && nameSet)
    ui::ShowMessage(network::SuccessMessage());
}

void TForm59::Button4Click() {
  // Without lines the controls keep their contents.
  const std::optional<QStringList> lines = network::LoadParamsFile(FileDialogs(), network::kKlefServerLines);
  if (!lines) return;
  const qsizetype n = lines->size();
  // This order must match the list in Button5Click, since the file's lines are told apart by
  // position alone.
  QLineEdit* const edits[] = {Edit2, Edit4, Edit5, Edit1, Edit10};
  // A shorter list fills only the leading controls: with three lines Edit2, Edit4 and Edit5
  // change, and the period, name and flag stay.
  for (qsizetype i = 0; i < n && i < 5; ++i) edits[i]->setText(lines->at(i));
  if (n > 5) CheckBox2->setChecked(network::LastLineFlag(lines->at(5)));
}

void TForm59::Button5Click() {
  // Edit6 is left out, so the password does not go into the file. A value added here needs its
  // place in Button4Click as well.
  network::SaveParamsFile(FileDialogs(), {Edit2->text(), Edit4->text(), Edit5->text(), Edit1->text(), Edit10->text(),
                                          network::FlagLine(CheckBox2->isChecked())});
}

void TForm59::Button3Click() { close(); }

#include "moc_klef_server_window.cpp"

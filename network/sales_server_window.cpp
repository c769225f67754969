// Ethernet sales server window: BFh (server 5) and 96h (network 5) read, BFh and 95h set,
// and the parameter file.
#include "network/sales_server_window.h"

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

TForm65* Form65 = nullptr;

namespace {

const QString kPasswordField = QStringLiteral("Пароль");
const QString kPeriodField = QStringLiteral("Периодичность связи (сек.)");
const QString kDnsNameField = QStringLiteral("DNS имя сервера удаленного сервиса");

// The remote service server's dialogs: the two files share extension and titles.
network::ParamsFileDialogs FileDialogs() {
  return network::ServerFileDialogs(QStringLiteral("сервера удаленного доступа"), QStringLiteral("TX2"));
}

}  // namespace

TForm65::TForm65(QWidget* parent) : ui::Form(parent) {
  setupUi(this);
  session::HoldResultCodeTexts(Edit9);
  ui::ShowTextFromStart(Edit10);  // the DNS name
  network::SetUpServerWindow(this, QStringLiteral("Form65"), Edit6);
  network::ConnectServerButtons(this);
}

// Edit7 receives the period here, and Button2Click depends on it. The order in the braces is
// fixed: result code, DNS name, its flag, address, port, period.
void TForm65::Button1Click() {
  network::ReadServerSettings(Edit6, network::kSalesServer, network::kSalesNetwork,
                              QStringLiteral("Проверка состояния сервера Ethernet продаж:\n  "),
                              {Edit9, Edit10, CheckBox2, Edit4, Edit5, Edit7});
}

// Needs an earlier reading, because the period has to be present in Edit7. It then sends the name
// and the address as two separate commands and reports success only if both were accepted.
void TForm65::Button2Click() {
  if (!session::CheckParam(Edit6->text(), kPasswordField)) return;
  if (!session::CheckParam(Edit10->text(), kDnsNameField)) return;
  // The period is sent back as read; without a good read there is none to send.
  if (Edit7->text().isEmpty()) {
    // Has its own message because the remedy is to read the settings first, not to correct an
    // entry. That is why the test stands before CheckParam on the same edit.
    ui::ShowMessage(QStringLiteral("Периодичность связи не прочитана из регистратора. "
                                   "Прочитайте настройки сети перед установкой."));
    return;
  }
  if (!session::CheckParam(Edit7->text(), kPeriodField)) return;
  const std::string password = network::Cp1251(Edit6);

  qzlink::TReply* reply = qzlink::SendCommand(
      network::kCmdDomainName,
      network::DomainNameSetText(password, network::kSalesServer, network::Cp1251(Edit10), CheckBox2->isChecked()));
  if (!session::KeepReply(reply)) return;
  // Shown for a refused name too; the address command's code replaces it later.
  Edit9->setText(session::ResultCodeText(*reply));
  // A refused name does not stop the address from being set, but the whole is no success.
  const bool nameSet = session::JudgeReply(*reply, QStringLiteral("Команда установки DNS :\n  "));

  std::string address, port;
  // Either conversion failing ends the handler before the address command goes out; the name
  // command has been sent by then.
  if (!network::EncodeAddress(Edit4, address, network::kBadAddressMessage)) return;
  if (!network::EncodeWord16(Edit5, port, network::kBadPortMessage)) return;

  // The network number is the constant kSalesNetwork turned into decimal text, so setting always
  // addresses the same network that Button1Click reads.
  reply = qzlink::SendCommand(network::kCmdSetServerAddress,
                              network::ServerAddressSetText(password, std::to_string(network::kSalesNetwork), address,
                                                            port, network::Cp1251(Edit7)));
  // From here on `reply` is the answer to the address command; what is still needed of the first
  // answer is in nameSet.
  if (!session::KeepReply(reply)) return;
  Edit9->setText(session::ResultCodeText(*reply));
  // With nameSet on the right of &&, the second reply is judged in any case, and a refused name
  // only withholds the success message.
  if (session::JudgeReply(*reply, QStringLiteral("Ошибка выполнения команды установки параметров сервера:\n  ")) &&
      nameSet)
    ui::ShowMessage(network::SuccessMessage());
}

void TForm65::Button4Click() {
  const std::optional<QStringList> lines = network::LoadParamsFile(FileDialogs(), network::kSalesServerLines);
  // No lines means nothing to apply, and the form stays as it was.
  if (!lines) return;
  const qsizetype n = lines->size();
  // Same order as in Button5Click. The period is not among the lines, so loading leaves Edit7
  // alone and a reading is still needed before the first setting.
  QLineEdit* const edits[] = {Edit4, Edit5, Edit10};
  // Both bounds are needed: n for a short list, 3 because the fourth line is the flag and not an
  // edit's text.
  for (qsizetype i = 0; i < n && i < 3; ++i) edits[i]->setText(lines->at(i));
  if (n > 3) CheckBox2->setChecked(network::LastLineFlag(lines->at(3)));
}

void TForm65::Button5Click() {
  // Neither the password nor the period is saved. The flag must stay last, as Button4Click takes
  // it from index 3.
  network::SaveParamsFile(FileDialogs(),
                          {Edit4->text(), Edit5->text(), Edit10->text(), network::FlagLine(CheckBox2->isChecked())});
}

void TForm65::Button3Click() { close(); }

#include "moc_sales_server_window.cpp"
